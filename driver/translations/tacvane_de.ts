<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>About</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AdvanceSettingDlg</name>
    <message>
        <source>Double Click Interval</source>
        <translation>Doppelklick-Intervall</translation>
    </message>
    <message>
        <source>800</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1600 ms</source>
        <translation>1600 ms</translation>
    </message>
    <message>
        <source>Double Click Range</source>
        <translation>Doppelklick-Bereich</translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>20 mm</source>
        <translation>20 mm</translation>
    </message>
    <message>
        <source>Right Click Interval</source>
        <translation>Rechtsklick-Intervall</translation>
    </message>
    <message>
        <source>1200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3000 ms</source>
        <translation>3000 ms</translation>
    </message>
    <message>
        <source>Right Click Range</source>
        <translation>Rechtsklick-Bereich</translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>10 mm</source>
        <translation>10 mm</translation>
    </message>
    <message>
        <source>Smooth Level</source>
        <translation>Glättungsstufe</translation>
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
        <translation>Radiererbreite</translation>
    </message>
    <message>
        <source>10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 mm</source>
        <translation>100 mm</translation>
    </message>
    <message>
        <source>40</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advance Setting</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>CalibrationWidget</name>
    <message>
        <source>Calibration failed: the touches did not fit the targets.
The previous calibration is kept. Please calibrate again.</source>
        <translation>Kalibrierung fehlgeschlagen: Die Berührungen passen nicht zu den Zielpunkten.
Die bisherige Kalibrierung bleibt erhalten. Bitte erneut kalibrieren.</translation>
    </message>
</context>
<context>
    <name>Languages</name>
    <message>
        <source>Arabic</source>
        <translation>Arabisch</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Bulgarisch</translation>
    </message>
    <message>
        <source>Catalan</source>
        <translation>Katalanisch</translation>
    </message>
    <message>
        <source>Czech</source>
        <translation>Tschechisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Griechisch</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Spanisch</translation>
    </message>
    <message>
        <source>Estonian</source>
        <translation>Estnisch</translation>
    </message>
    <message>
        <source>Basque</source>
        <translation>Baskisch</translation>
    </message>
    <message>
        <source>Finnish</source>
        <translation>Finnisch</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Französisch</translation>
    </message>
    <message>
        <source>Galician</source>
        <translation>Galicisch</translation>
    </message>
    <message>
        <source>Hungarian</source>
        <translation>Ungarisch</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italienisch</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>Japanisch</translation>
    </message>
    <message>
        <source>Georgian</source>
        <translation>Georgisch</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>Koreanisch</translation>
    </message>
    <message>
        <source>Kurdish</source>
        <translation>Kurdisch</translation>
    </message>
    <message>
        <source>Macedonian</source>
        <translation>Mazedonisch</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>Niederländisch</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polnisch</translation>
    </message>
    <message>
        <source>Portuguese - Brazil</source>
        <translation>Portugiesisch - Brasilien</translation>
    </message>
    <message>
        <source>Portuguese - Portugal</source>
        <translation>Portugiesisch - Portugal</translation>
    </message>
    <message>
        <source>Romanian</source>
        <translation>Rumänisch</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russisch</translation>
    </message>
    <message>
        <source>Slovak</source>
        <translation>Slowakisch</translation>
    </message>
    <message>
        <source>Slovenian</source>
        <translation>Slowenisch</translation>
    </message>
    <message>
        <source>Serbian</source>
        <translation>Serbisch</translation>
    </message>
    <message>
        <source>Swedish</source>
        <translation>Schwedisch</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Türkisch</translation>
    </message>
    <message>
        <source>Thai</source>
        <translation>Thailändisch</translation>
    </message>
    <message>
        <source>Persian</source>
        <translation>Persisch</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Ukrainisch</translation>
    </message>
    <message>
        <source>Vietnamese</source>
        <translation>Vietnamesisch</translation>
    </message>
    <message>
        <source>Simplified-Chinese</source>
        <translation>Chinesisch (vereinfacht)</translation>
    </message>
    <message>
        <source>Traditional Chinese</source>
        <translation>Chinesisch (traditionell)</translation>
    </message>
</context>
<context>
    <name>MainWidget</name>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Locate Screen</source>
        <translation>Bildschirm kalibrieren</translation>
    </message>
    <message>
        <source>Locate Shortcut</source>
        <translation>Tastenleisten kalibrieren</translation>
    </message>
    <message>
        <source>Configure</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Please click the first shortCut of the center. Point1 !</source>
        <translation>Bitte die erste Taste der mittleren Tastenleiste antippen. Punkt 1!</translation>
    </message>
    <message>
        <source>Please click the last shortCut of the center. Point2 !</source>
        <translation>Bitte die letzte Taste der mittleren Tastenleiste antippen. Punkt 2!</translation>
    </message>
    <message>
        <source>Please click the first shortCut of the center. Point3 !</source>
        <translation>Bitte die erste Taste der mittleren Tastenleiste antippen. Punkt 3!</translation>
    </message>
    <message>
        <source>Please click the last shortCut of the center. Point4 !</source>
        <translation>Bitte die letzte Taste der mittleren Tastenleiste antippen. Punkt 4!</translation>
    </message>
</context>
<context>
    <name>SettingDlg</name>
    <message>
        <source>Setting</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Shortcut Width</source>
        <translation>Tastenbreite</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100 mm</source>
        <translation>100 mm</translation>
    </message>
    <message>
        <source>50</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shortcut Height</source>
        <translation>Tastenhöhe</translation>
    </message>
    <message>
        <source>Enable Left Shortcut</source>
        <translation>Linke Tastenleiste</translation>
    </message>
    <message>
        <source>Enable Right Shortcut</source>
        <translation>Rechte Tastenleiste</translation>
    </message>
    <message>
        <source>Shortcut Count</source>
        <translation>Tastenanzahl</translation>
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
        <translation>Tastenleisten aktivieren</translation>
    </message>
    <message>
        <source>Locate Screen Mode</source>
        <translation>Kalibrierpunkte</translation>
    </message>
    <message>
        <source>Sample Rate</source>
        <translation>Messungen</translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Quick Start By Five Fingers Touch</source>
        <translation>Schnellstart mit fünf Fingern aktivieren</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>Erweitert</translation>
    </message>
    <message>
        <source>Enable Gesture Eraser</source>
        <translation>Radiergeste aktivieren</translation>
    </message>
    <message>
        <source>Enable Screen Touch</source>
        <translation>Touchscreen</translation>
    </message>
    <message>
        <source>Enable Usb Mouse</source>
        <translation>USB-Maus</translation>
    </message>
    <message>
        <source>Enable Log File</source>
        <translation>Protokolldatei</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>Datei auswählen</translation>
    </message>
</context>
</TS>
