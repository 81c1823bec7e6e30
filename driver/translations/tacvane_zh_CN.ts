<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>AdvanceSettingDlg</name>
    <message>
        <source>Double Click Interval</source>
        <translation>双击间隔</translation>
    </message>
    <message>
        <source>800</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1600 ms</source>
        <translation>1600 毫秒</translation>
    </message>
    <message>
        <source>Double Click Range</source>
        <translation>双击范围</translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20 mm</source>
        <translation>20 毫米</translation>
    </message>
    <message>
        <source>Right Click Interval</source>
        <translation>右键间隔</translation>
    </message>
    <message>
        <source>1200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3000 ms</source>
        <translation>3000 毫秒</translation>
    </message>
    <message>
        <source>Right Click Range</source>
        <translation>右键范围</translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 mm</source>
        <translation>10 毫米</translation>
    </message>
    <message>
        <source>Smooth Level</source>
        <translation>平滑级别</translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eraser Width</source>
        <translation>板擦宽度</translation>
    </message>
    <message>
        <source>10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 mm</source>
        <translation>100 毫米</translation>
    </message>
    <message>
        <source>40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advance Setting</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>CalibrationWidget</name>
    <message>
        <source>Calibration failed: the touches did not fit the targets.
The previous calibration is kept. Please calibrate again.</source>
        <translation>校准失败：触摸位置与目标点不符。
已保留之前的校准，请重新校准。</translation>
    </message>
</context>
<context>
    <name>Languages</name>
    <message>
        <source>Arabic</source>
        <translation>阿拉伯语</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>保加利亚语</translation>
    </message>
    <message>
        <source>Catalan</source>
        <translation>加泰罗尼亚语</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>捷克语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希腊语</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英语</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Estonian</source>
        <translation>爱沙尼亚语</translation>
    </message>
    <message>
        <source>Basque</source>
        <translation>巴斯克语</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>芬兰语</translation>
    </message>
    <message>
        <source>French</source>
        <translation>法语</translation>
    </message>
    <message>
        <source>Galician</source>
        <translation>加利西亚语</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>匈牙利语</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>意大利语</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Georgian</source>
        <translation>格鲁吉亚语</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>Kurdish</source>
        <translation>库尔德语</translation>
    </message>
    <message>
        <source>Macedonian</source>
        <translation>马其顿语</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>荷兰语</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>波兰语</translation>
    </message>
    <message>
        <source>Portuguese - Brazil</source>
        <translation>葡萄牙语 - 巴西</translation>
    </message>
    <message>
        <source>Portuguese - Portugal</source>
        <translation>葡萄牙语 - 葡萄牙</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>罗马尼亚语</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>斯洛伐克语</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>斯洛文尼亚语</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>塞尔维亚语</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>瑞典语</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>土耳其语</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>泰语</translation>
    </message>
    <message>
        <source>Persian</source>
        <translation>波斯语</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>乌克兰语</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>越南语</translation>
    </message>
    <message>
        <source>Simplified-Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation>繁体中文</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Locate Screen</source>
        <translation>屏幕定位</translation>
    </message>
    <message>
        <source>Locate Shortcut</source>
        <translation>快捷键定位</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Please click the first shortCut of the center. Point1 !</source>
        <translation>请点击中间的第一个快捷键。第 1 点！</translation>
    </message>
    <message>
        <source>Please click the last shortCut of the center. Point2 !</source>
        <translation>请点击中间的最后一个快捷键。第 2 点！</translation>
    </message>
    <message>
        <source>Please click the first shortCut of the center. Point3 !</source>
        <translation>请点击中间的第一个快捷键。第 3 点！</translation>
    </message>
    <message>
        <source>Please click the last shortCut of the center. Point4 !</source>
        <translation>请点击中间的最后一个快捷键。第 4 点！</translation>
    </message>
</context>
<context>
    <name>SettingDlg</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Shortcut Width</source>
        <translation>快捷键宽度</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 mm</source>
        <translation>100 毫米</translation>
    </message>
    <message>
        <source>50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Height</source>
        <translation>快捷键高度</translation>
    </message>
    <message>
        <source>Enable Left Shortcut</source>
        <translation>启用左侧快捷键</translation>
    </message>
    <message>
        <source>Enable Right Shortcut</source>
        <translation>启用右侧快捷键</translation>
    </message>
    <message>
        <source>Shortcut Count</source>
        <translation>快捷键数量</translation>
    </message>
    <message>
        <source>32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Shortcut</source>
        <translation>启用快捷键</translation>
    </message>
    <message>
        <source>Locate Screen Mode</source>
        <translation>屏幕定位模式</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>采样次数</translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Quick Start By Five Fingers Touch</source>
        <translation>启用五指触摸快速启动</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Enable Gesture Eraser</source>
        <translation>启用手势板擦</translation>
    </message>
    <message>
        <source>Enable Screen Touch</source>
        <translation>启用触摸屏</translation>
    </message>
    <message>
        <source>Enable Usb Mouse</source>
        <translation>启用 USB 鼠标</translation>
    </message>
    <message>
        <source>Enable Log File</source>
        <translation>启用日志文件</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>选择文件</translation>
    </message>
</context>
</TS>
