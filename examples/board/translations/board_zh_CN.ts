<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BoardWindow</name>
    <message>
        <source>Board</source>
        <translation>白板</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>页面</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;New page</source>
        <translation>新建页面(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Open page...</source>
        <translation>打开页面(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save page</source>
        <translation>保存页面(&amp;S)</translation>
    </message>
    <message>
        <source>Save page &amp;as...</source>
        <translation>页面另存为(&amp;A)...</translation>
    </message>
    <message>
        <source>&amp;Print page...</source>
        <translation>打印页面(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>退出(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Page</source>
        <translation>页面(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Previous page</source>
        <translation>上一页(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Next page</source>
        <translation>下一页(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Replay</source>
        <translation>回放(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>编辑(&amp;E)</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>撤销(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>重做(&amp;R)</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>剪切(&amp;T)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>复制(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>粘贴(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>删除(&amp;D)</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>全选(&amp;A)</translation>
    </message>
    <message>
        <source>&amp;Group</source>
        <translation>组合(&amp;G)</translation>
    </message>
    <message>
        <source>U&amp;ngroup</source>
        <translation>取消组合(&amp;N)</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Roam</source>
        <translation>漫游</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>硬笔</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>毛刷</translation>
    </message>
    <message>
        <source>Calligraphy</source>
        <translation>毛笔</translation>
    </message>
    <message>
        <source>Smart pen</source>
        <translation>智能笔</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>Fading pen</source>
        <translation>渐隐笔</translation>
    </message>
    <message>
        <source>Texture pen</source>
        <translation>纹理笔</translation>
    </message>
    <message>
        <source>Multi-finger pen</source>
        <translation>多指书写</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>Object eraser</source>
        <translation>对象擦除</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>语言(&amp;L)</translation>
    </message>
    <message>
        <source>The language %1 could not be loaded.</source>
        <translation>无法加载语言 %1。</translation>
    </message>
    <message>
        <source>This page has no recording to replay.</source>
        <translation>此页面没有可回放的记录。</translation>
    </message>
    <message>
        <source>Page %1 is not recorded: no record file.</source>
        <translation>第 %1 页未被记录：没有记录文件。</translation>
    </message>
    <message>
        <source>No such page</source>
        <translation>没有此页面</translation>
    </message>
    <message>
        <source>Opening %1...</source>
        <translation>正在打开 %1...</translation>
    </message>
    <message>
        <source>Save page</source>
        <translation>保存页面</translation>
    </message>
    <message>
        <source>Pages (*.page)</source>
        <translation>页面 (*.page)</translation>
    </message>
    <message>
        <source>The page was not saved: %1</source>
        <translation>页面未保存：%1</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>已保存 %1</translation>
    </message>
    <message>
        <source>Open page</source>
        <translation>打开页面</translation>
    </message>
    <message>
        <source>The page was not opened: %1</source>
        <translation>页面未打开：%1</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>第 %1 页</translation>
    </message>
    <message>
        <source>Printing was cancelled</source>
        <translation>打印已取消</translation>
    </message>
    <message>
        <source>Printing page %1...</source>
        <translation>正在打印第 %1 页...</translation>
    </message>
    <message>
        <source>The printer could not print</source>
        <translation>打印机无法打印</translation>
    </message>
    <message>
        <source>Page %1 printed.</source>
        <translation>第 %1 页已打印。</translation>
    </message>
    <message>
        <source>The page was not printed: %1</source>
        <translation>页面未打印：%1</translation>
    </message>
    <message>
        <source>Dropped: %1</source>
        <translation>已拖放：%1</translation>
    </message>
    <message>
        <source>Zoom %1 %</source>
        <translation>缩放 %1 %</translation>
    </message>
    <message>
        <source>T&amp;ouch</source>
        <translation>触摸(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Forwarded touch</source>
        <translation>转发触摸(&amp;F)</translation>
    </message>
    <message>
        <source>The board hands touches to the page itself: write with the multi-finger pen, erase with the eraser, gestures with other tools</source>
        <translation>白板自行将触摸转交给页面：用多指书写笔书写，用橡皮擦擦除，其他工具使用手势</translation>
    </message>
    <message>
        <source>Not downloaded: %1 (%2)</source>
        <translation>未下载：%1 (%2)</translation>
    </message>
    <message>
        <source>Video: %1</source>
        <translation>视频：%1</translation>
    </message>
    <message>
        <source>The board has no 3D viewer.</source>
        <translation>白板没有三维查看器。</translation>
    </message>
    <message>
        <source>Shapes</source>
        <translation>图形</translation>
    </message>
    <message>
        <source>Text box</source>
        <translation>文本框</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>遮罩</translation>
    </message>
    <message>
        <source>Clipboard picture</source>
        <translation>剪贴板图片</translation>
    </message>
    <message>
        <source>Print part</source>
        <translation>打印局部</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>公式</translation>
    </message>
    <message>
        <source>Pens</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>Erasers</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>Page %1 has changes that are not saved. Save them?</source>
        <translation>第 %1 页有未保存的更改。是否保存？</translation>
    </message>
</context>
<context>
    <name>CustomCompassesItem</name>
    <message>
        <source>Draw Arc</source>
        <translation>画弧</translation>
    </message>
    <message>
        <source>Draw Sector</source>
        <translation>画扇形</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CustomProtractorItem</name>
    <message>
        <source>Draw Arc</source>
        <translation>画弧</translation>
    </message>
    <message>
        <source>Draw Sector</source>
        <translation>画扇形</translation>
    </message>
    <message>
        <source>Draw Angle</source>
        <translation>画角</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CustomRulerItem</name>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>&amp;Cm</source>
        <translation>厘米(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Inch</source>
        <translation>英寸(&amp;I)</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>CustomSetsquareItem</name>
    <message>
        <source>Reset</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>FormulatorEditor</name>
    <message>
        <source>Formula Editor</source>
        <translation>公式编辑器</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>InsertMenu</name>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>C</source>
        <translation>C</translation>
    </message>
    <message>
        <source>&amp;Insert</source>
        <translation>插入(&amp;I)</translation>
    </message>
    <message>
        <source>&amp;Picture...</source>
        <translation>图片(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>文本(&amp;T)</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文本</translation>
    </message>
    <message>
        <source>&amp;Bar chart</source>
        <translation>柱状图(&amp;B)</translation>
    </message>
    <message>
        <source>Bar chart</source>
        <translation>柱状图</translation>
    </message>
    <message>
        <source>P&amp;ie chart</source>
        <translation>饼图(&amp;I)</translation>
    </message>
    <message>
        <source>Pie chart</source>
        <translation>饼图</translation>
    </message>
    <message>
        <source>Function p&amp;lotter</source>
        <translation>函数绘图仪(&amp;L)</translation>
    </message>
    <message>
        <source>&amp;Mask</source>
        <translation>遮罩(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Chemistry</source>
        <translation>化学(&amp;C)</translation>
    </message>
    <message>
        <source>Beaker</source>
        <translation>烧杯</translation>
    </message>
    <message>
        <source>Flask</source>
        <translation>烧瓶</translation>
    </message>
    <message>
        <source>Measuring cylinder</source>
        <translation>量筒</translation>
    </message>
    <message>
        <source>Test tube</source>
        <translation>试管</translation>
    </message>
    <message>
        <source>Conical flask</source>
        <translation>锥形瓶</translation>
    </message>
    <message>
        <source>Funnel</source>
        <translation>漏斗</translation>
    </message>
    <message>
        <source>Shelf</source>
        <translation>铁架台</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>天平</translation>
    </message>
    <message>
        <source>Alcohol burner</source>
        <translation>酒精灯</translation>
    </message>
    <message>
        <source>Trivet</source>
        <translation>三脚架</translation>
    </message>
    <message>
        <source>P&amp;hysics</source>
        <translation>物理(&amp;H)</translation>
    </message>
    <message>
        <source>Small car</source>
        <translation>小车</translation>
    </message>
    <message>
        <source>Lever</source>
        <translation>杠杆</translation>
    </message>
    <message>
        <source>Incline plane</source>
        <translation>斜面</translation>
    </message>
    <message>
        <source>Spring</source>
        <translation>弹簧</translation>
    </message>
    <message>
        <source>Nothing can be inserted into a locked page.</source>
        <translation>无法向已锁定的页面插入内容。</translation>
    </message>
    <message>
        <source>Insert picture</source>
        <translation>插入图片</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>图片 (%1)</translation>
    </message>
    <message>
        <source>&amp;File...</source>
        <translation>文件(&amp;F)...</translation>
    </message>
    <message>
        <source>Insert file</source>
        <translation>插入文件</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>空白</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>正弦</translation>
    </message>
    <message>
        <source>Parabola</source>
        <translation>抛物线</translation>
    </message>
    <message>
        <source>Spiral</source>
        <translation>螺线</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆</translation>
    </message>
    <message>
        <source>I&amp;nstruments</source>
        <translation>测量工具(&amp;N)</translation>
    </message>
    <message>
        <source>Ruler</source>
        <translation>直尺</translation>
    </message>
    <message>
        <source>Caliper</source>
        <translation>游标卡尺</translation>
    </message>
    <message>
        <source>Set square, 30 degrees</source>
        <translation>三角板（30 度）</translation>
    </message>
    <message>
        <source>Set square, 45 degrees</source>
        <translation>三角板（45 度）</translation>
    </message>
    <message>
        <source>Protractor</source>
        <translation>量角器</translation>
    </message>
    <message>
        <source>Compasses</source>
        <translation>圆规</translation>
    </message>
    <message>
        <source>Me&amp;dia...</source>
        <translation>媒体(&amp;D)...</translation>
    </message>
    <message>
        <source>Insert media</source>
        <translation>插入媒体</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>音频和视频</translation>
    </message>
    <message>
        <source>HTML pa&amp;ge...</source>
        <translation>HTML 页面(&amp;G)...</translation>
    </message>
    <message>
        <source>Insert HTML page</source>
        <translation>插入 HTML 页面</translation>
    </message>
    <message>
        <source>HTML pages (*.html *.htm)</source>
        <translation>HTML 页面 (*.html *.htm)</translation>
    </message>
    <message>
        <source>F&amp;ormula...</source>
        <translation>公式(&amp;O)...</translation>
    </message>
    <message>
        <source>T&amp;able</source>
        <translation>表格(&amp;A)</translation>
    </message>
    <message>
        <source>%1 rows, %2 columns</source>
        <translation>%1 行 %2 列</translation>
    </message>
    <message>
        <source>&amp;Other size...</source>
        <translation>其他大小(&amp;O)...</translation>
    </message>
    <message>
        <source>The HTML page %1 could not be read.</source>
        <translation>无法读取 HTML 页面 %1。</translation>
    </message>
    <message>
        <source>Insert table</source>
        <translation>插入表格</translation>
    </message>
    <message>
        <source>&amp;Rows:</source>
        <translation>行数(&amp;R):</translation>
    </message>
    <message>
        <source>&amp;Columns:</source>
        <translation>列数(&amp;C):</translation>
    </message>
</context>
<context>
    <name>ItemMenu</name>
    <message>
        <source>Clone</source>
        <translation>克隆</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>组合</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>取消组合</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>翻转</translation>
    </message>
    <message>
        <source>Left/Right</source>
        <translation>左右翻转</translation>
    </message>
    <message>
        <source>Up/Down</source>
        <translation>上下翻转</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>层次</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>置于顶层</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>上移一层</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>下移一层</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>置于底层</translation>
    </message>
    <message>
        <source>Show 3D</source>
        <translation>显示立体</translation>
    </message>
    <message>
        <source>Show 3D Expand</source>
        <translation>显示展开图</translation>
    </message>
    <message>
        <source>Show 2DSignal</source>
        <translation>显示标记</translation>
    </message>
    <message>
        <source>Show Incircle</source>
        <translation>显示内切圆</translation>
    </message>
    <message>
        <source>Show Excircle</source>
        <translation>显示外接圆</translation>
    </message>
    <message>
        <source>Link...</source>
        <translation>链接...</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>打开链接</translation>
    </message>
    <message>
        <source>Property...</source>
        <translation>属性...</translation>
    </message>
</context>
<context>
    <name>ItemTool</name>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>取消组合</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
</context>
<context>
    <name>MathMLRenderer</name>
    <message>
        <source>The formula is empty</source>
        <translation>公式为空</translation>
    </message>
    <message>
        <source>A formula takes no document type declaration</source>
        <translation>公式不能含有文档类型声明</translation>
    </message>
    <message>
        <source>The formula must be one &lt;math&gt; element</source>
        <translation>公式必须是一个 &lt;math&gt; 元素</translation>
    </message>
    <message>
        <source>The formula is too large to show</source>
        <translation>公式太大，无法显示</translation>
    </message>
</context>
<context>
    <name>MediaTool</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>PageStream</name>
    <message>
        <source>The page could not be written</source>
        <translation>无法写入页面</translation>
    </message>
    <message>
        <source>The file is not a whole page</source>
        <translation>该文件不是完整的页面</translation>
    </message>
    <message>
        <source>Its pictures are larger together than a page may hold (%1 megapixels)</source>
        <translation>其中的图片合计超过一个页面可容纳的大小（%1 百万像素）</translation>
    </message>
</context>
<context>
    <name>QFormulatorMainWindow</name>
    <message>
        <source>Fraction</source>
        <translation>分数</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>幂</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>下标</translation>
    </message>
    <message>
        <source>Square root</source>
        <translation>平方根</translation>
    </message>
    <message>
        <source>Root</source>
        <translation>根式</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>求和</translation>
    </message>
    <message>
        <source>Integral</source>
        <translation>积分</translation>
    </message>
    <message>
        <source>Brackets</source>
        <translation>括号</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>公式</translation>
    </message>
    <message>
        <source>MathML, for example &lt;math&gt;&lt;mi&gt;x&lt;/mi&gt;&lt;/math&gt;</source>
        <translation>MathML，例如 &lt;math&gt;&lt;mi&gt;x&lt;/mi&gt;&lt;/math&gt;</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>希腊字母</translation>
    </message>
    <message>
        <source>Line %1, column %2: %3</source>
        <translation>第 %1 行，第 %2 列：%3</translation>
    </message>
</context>
<context>
    <name>ReplayDialog</name>
    <message>
        <source>Replay</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>减速</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>加速</translation>
    </message>
    <message>
        <source>Normal speed</source>
        <translation>正常速度</translation>
    </message>
    <message>
        <source>%p %</source>
        <translation>%p %</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>x%1</source>
        <translation>x%1</translation>
    </message>
</context>
<context>
    <name>ShapeTool</name>
    <message>
        <source>Polygon</source>
        <translation>多边形</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>矩形</translation>
    </message>
    <message>
        <source>Isosceles triangle</source>
        <translation>等腰三角形</translation>
    </message>
    <message>
        <source>Parallelogram</source>
        <translation>平行四边形</translation>
    </message>
    <message>
        <source>Rhombus</source>
        <translation>菱形</translation>
    </message>
    <message>
        <source>Right triangle</source>
        <translation>直角三角形</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>五角星</translation>
    </message>
    <message>
        <source>Right trapezoid</source>
        <translation>直角梯形</translation>
    </message>
    <message>
        <source>Isosceles trapezoid</source>
        <translation>等腰梯形</translation>
    </message>
    <message>
        <source>Pentagon</source>
        <translation>五边形</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>六边形</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>球体</translation>
    </message>
    <message>
        <source>Triangular prism</source>
        <translation>三棱柱</translation>
    </message>
    <message>
        <source>Octahedron</source>
        <translation>八面体</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>圆锥</translation>
    </message>
    <message>
        <source>Dihedral angle</source>
        <translation>二面角</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>长方体</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>圆柱</translation>
    </message>
    <message>
        <source>Tetrahedron</source>
        <translation>四面体</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>直线</translation>
    </message>
    <message>
        <source>Dotted line</source>
        <translation>虚线</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>箭头</translation>
    </message>
    <message>
        <source>Dotted arrow</source>
        <translation>虚线箭头</translation>
    </message>
    <message>
        <source>Double arrow</source>
        <translation>双箭头</translation>
    </message>
    <message>
        <source>Dotted double arrow</source>
        <translation>虚线双箭头</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>椭圆</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>圆</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>表格</translation>
    </message>
</context>
<context>
    <name>Slider</name>
    <message>
        <source>Move To Group Item</source>
        <translation>滑动以组合</translation>
    </message>
</context>
<context>
    <name>SwfPlayer</name>
    <message>
        <source>Flash playback is not available</source>
        <translation>无法播放 Flash</translation>
    </message>
</context>
<context>
    <name>TableMenu</name>
    <message>
        <source>Delete Column</source>
        <translation>删除列</translation>
    </message>
    <message>
        <source>Add Column</source>
        <translation>添加列</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>删除行</translation>
    </message>
    <message>
        <source>Add Row</source>
        <translation>添加行</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>合并</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>拆分</translation>
    </message>
</context>
<context>
    <name>TextTool</name>
    <message>
        <source>α</source>
        <translation>α</translation>
    </message>
    <message>
        <source>∏</source>
        <translation>∏</translation>
    </message>
    <message>
        <source>∑</source>
        <translation>∑</translation>
    </message>
    <message>
        <source>≤</source>
        <translation>≤</translation>
    </message>
    <message>
        <source>∷</source>
        <translation>∷</translation>
    </message>
    <message>
        <source>≈</source>
        <translation>≈</translation>
    </message>
</context>
<context>
    <name>WorkSpace</name>
    <message>
        <source>Move To Unlock Page</source>
        <translation>滑动以解锁</translation>
    </message>
    <message>
        <source>Move To Group Item</source>
        <translation>滑动以组合</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Images (*.png *jpg *bmp *gif *pbm  *pgm *ppm *xbm *xpm *tiff *tif)</source>
        <translation>图片 (*.png *jpg *bmp *gif *pbm  *pgm *ppm *xbm *xpm *tiff *tif)</translation>
    </message>
</context>
<context>
    <name>WorkSpaceMenu</name>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Set Background Color</source>
        <translation>设置背景颜色</translation>
    </message>
    <message>
        <source>Set Background Image</source>
        <translation>背景图片</translation>
    </message>
    <message>
        <source>Choose Background Image</source>
        <translation>选择背景图片</translation>
    </message>
    <message>
        <source>Clear Background Image</source>
        <translation>清除背景图片</translation>
    </message>
    <message>
        <source>Set Background Texture</source>
        <translation>背景纹理</translation>
    </message>
    <message>
        <source>Choose Background Texture</source>
        <translation>选择背景纹理</translation>
    </message>
    <message>
        <source>Clear Background Texture</source>
        <translation>清除背景纹理</translation>
    </message>
</context>
</TS>
