<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BoardWindow</name>
    <message>
        <source>Board</source>
        <translation>Tafel</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New page</source>
        <translation>&amp;Neue Seite</translation>
    </message>
    <message>
        <source>&amp;Open page...</source>
        <translation>Seite ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save page</source>
        <translation>Seite &amp;speichern</translation>
    </message>
    <message>
        <source>Save page &amp;as...</source>
        <translation>Seite speichern &amp;unter...</translation>
    </message>
    <message>
        <source>&amp;Print page...</source>
        <translation>Seite &amp;drucken...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Page</source>
        <translation>&amp;Seite</translation>
    </message>
    <message>
        <source>&amp;Previous page</source>
        <translation>&amp;Vorherige Seite</translation>
    </message>
    <message>
        <source>&amp;Next page</source>
        <translation>&amp;Nächste Seite</translation>
    </message>
    <message>
        <source>&amp;Replay</source>
        <translation>&amp;Wiedergabe</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>&amp;Alles auswählen</translation>
    </message>
    <message>
        <source>&amp;Group</source>
        <translation>&amp;Gruppieren</translation>
    </message>
    <message>
        <source>U&amp;ngroup</source>
        <translation>Gruppierung auf&amp;heben</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Roam</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Stift</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>Pinsel</translation>
    </message>
    <message>
        <source>Calligraphy</source>
        <translation>Kalligrafie</translation>
    </message>
    <message>
        <source>Smart pen</source>
        <translation>Formenstift</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Textmarker</translation>
    </message>
    <message>
        <source>Fading pen</source>
        <translation>Verblassender Stift</translation>
    </message>
    <message>
        <source>Texture pen</source>
        <translation>Musterstift</translation>
    </message>
    <message>
        <source>Multi-finger pen</source>
        <translation>Mehrfingerstift</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Radierer</translation>
    </message>
    <message>
        <source>Object eraser</source>
        <translation>Objektradierer</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>The language %1 could not be loaded.</source>
        <translation>Die Sprache %1 konnte nicht geladen werden.</translation>
    </message>
    <message>
        <source>This page has no recording to replay.</source>
        <translation>Diese Seite hat keine Aufzeichnung zum Wiedergeben.</translation>
    </message>
    <message>
        <source>Page %1 is not recorded: no record file.</source>
        <translation>Seite %1 wird nicht aufgezeichnet: keine Aufzeichnungsdatei.</translation>
    </message>
    <message>
        <source>No such page</source>
        <translation>Diese Seite gibt es nicht</translation>
    </message>
    <message>
        <source>Opening %1...</source>
        <translation>%1 wird geöffnet...</translation>
    </message>
    <message>
        <source>Save page</source>
        <translation>Seite speichern</translation>
    </message>
    <message>
        <source>Pages (*.page)</source>
        <translation>Seiten (*.page)</translation>
    </message>
    <message>
        <source>The page was not saved: %1</source>
        <translation>Die Seite wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 gespeichert</translation>
    </message>
    <message>
        <source>Open page</source>
        <translation>Seite öffnen</translation>
    </message>
    <message>
        <source>The page was not opened: %1</source>
        <translation>Die Seite wurde nicht geöffnet: %1</translation>
    </message>
    <message>
        <source>Page %1</source>
        <translation>Seite %1</translation>
    </message>
    <message>
        <source>Printing was cancelled</source>
        <translation>Das Drucken wurde abgebrochen</translation>
    </message>
    <message>
        <source>Printing page %1...</source>
        <translation>Seite %1 wird gedruckt...</translation>
    </message>
    <message>
        <source>The printer could not print</source>
        <translation>Der Drucker konnte nicht drucken</translation>
    </message>
    <message>
        <source>Page %1 printed.</source>
        <translation>Seite %1 gedruckt.</translation>
    </message>
    <message>
        <source>The page was not printed: %1</source>
        <translation>Die Seite wurde nicht gedruckt: %1</translation>
    </message>
    <message>
        <source>Dropped: %1</source>
        <translation>Abgelegt: %1</translation>
    </message>
    <message>
        <source>Zoom %1 %</source>
        <translation>Zoom %1 %</translation>
    </message>
    <message>
        <source>T&amp;ouch</source>
        <translation>&amp;Berührung</translation>
    </message>
    <message>
        <source>&amp;Forwarded touch</source>
        <translation>&amp;Weitergeleitete Berührung</translation>
    </message>
    <message>
        <source>The board hands touches to the page itself: write with the multi-finger pen, erase with the eraser, gestures with other tools</source>
        <translation>Die Tafel gibt Berührungen selbst an die Seite weiter: Schreiben mit dem Mehrfingerstift, Radieren mit dem Radierer, Gesten mit anderen Werkzeugen</translation>
    </message>
    <message>
        <source>Not downloaded: %1 (%2)</source>
        <translation>Nicht heruntergeladen: %1 (%2)</translation>
    </message>
    <message>
        <source>Video: %1</source>
        <translation>Video: %1</translation>
    </message>
    <message>
        <source>The board has no 3D viewer.</source>
        <translation>Die Tafel hat keine 3D-Ansicht.</translation>
    </message>
    <message>
        <source>Shapes</source>
        <translation>Formen</translation>
    </message>
    <message>
        <source>Text box</source>
        <translation>Textfeld</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Füllen</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Abdeckung</translation>
    </message>
    <message>
        <source>Clipboard picture</source>
        <translation>Bild aus der Zwischenablage</translation>
    </message>
    <message>
        <source>Print part</source>
        <translation>Ausschnitt drucken</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>Formel</translation>
    </message>
    <message>
        <source>Pens</source>
        <translation>Stifte</translation>
    </message>
    <message>
        <source>Erasers</source>
        <translation>Radierer</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Inhalte</translation>
    </message>
    <message>
        <source>Page %1 has changes that are not saved. Save them?</source>
        <translation>Seite %1 hat Änderungen, die nicht gespeichert sind. Speichern?</translation>
    </message>
</context>
<context>
    <name>CustomCompassesItem</name>
    <message>
        <source>Draw Arc</source>
        <translation>Bogen zeichnen</translation>
    </message>
    <message>
        <source>Draw Sector</source>
        <translation>Sektor zeichnen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CustomProtractorItem</name>
    <message>
        <source>Draw Arc</source>
        <translation>Bogen zeichnen</translation>
    </message>
    <message>
        <source>Draw Sector</source>
        <translation>Sektor zeichnen</translation>
    </message>
    <message>
        <source>Draw Angle</source>
        <translation>Winkel zeichnen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CustomRulerItem</name>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>&amp;Cm</source>
        <translation>&amp;cm</translation>
    </message>
    <message>
        <source>&amp;Inch</source>
        <translation>&amp;Zoll</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CustomSetsquareItem</name>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>FormulatorEditor</name>
    <message>
        <source>Formula Editor</source>
        <translation>Formeleditor</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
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
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>&amp;Picture...</source>
        <translation>&amp;Bild...</translation>
    </message>
    <message>
        <source>&amp;Text</source>
        <translation>&amp;Text</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>&amp;Bar chart</source>
        <translation>&amp;Balkendiagramm</translation>
    </message>
    <message>
        <source>Bar chart</source>
        <translation>Balkendiagramm</translation>
    </message>
    <message>
        <source>P&amp;ie chart</source>
        <translation>&amp;Kreisdiagramm</translation>
    </message>
    <message>
        <source>Pie chart</source>
        <translation>Kreisdiagramm</translation>
    </message>
    <message>
        <source>Function p&amp;lotter</source>
        <translation>Funktions&amp;plotter</translation>
    </message>
    <message>
        <source>&amp;Mask</source>
        <translation>&amp;Abdeckung</translation>
    </message>
    <message>
        <source>&amp;Chemistry</source>
        <translation>&amp;Chemie</translation>
    </message>
    <message>
        <source>Beaker</source>
        <translation>Becherglas</translation>
    </message>
    <message>
        <source>Flask</source>
        <translation>Rundkolben</translation>
    </message>
    <message>
        <source>Measuring cylinder</source>
        <translation>Messzylinder</translation>
    </message>
    <message>
        <source>Test tube</source>
        <translation>Reagenzglas</translation>
    </message>
    <message>
        <source>Conical flask</source>
        <translation>Erlenmeyerkolben</translation>
    </message>
    <message>
        <source>Funnel</source>
        <translation>Trichter</translation>
    </message>
    <message>
        <source>Shelf</source>
        <translation>Stativ</translation>
    </message>
    <message>
        <source>Balance</source>
        <translation>Waage</translation>
    </message>
    <message>
        <source>Alcohol burner</source>
        <translation>Spiritusbrenner</translation>
    </message>
    <message>
        <source>Trivet</source>
        <translation>Dreifuß</translation>
    </message>
    <message>
        <source>P&amp;hysics</source>
        <translation>P&amp;hysik</translation>
    </message>
    <message>
        <source>Small car</source>
        <translation>Wagen</translation>
    </message>
    <message>
        <source>Lever</source>
        <translation>Hebel</translation>
    </message>
    <message>
        <source>Incline plane</source>
        <translation>Schiefe Ebene</translation>
    </message>
    <message>
        <source>Spring</source>
        <translation>Feder</translation>
    </message>
    <message>
        <source>Nothing can be inserted into a locked page.</source>
        <translation>In eine gesperrte Seite kann nichts eingefügt werden.</translation>
    </message>
    <message>
        <source>Insert picture</source>
        <translation>Bild einfügen</translation>
    </message>
    <message>
        <source>Pictures (%1)</source>
        <translation>Bilder (%1)</translation>
    </message>
    <message>
        <source>&amp;File...</source>
        <translation>&amp;Datei...</translation>
    </message>
    <message>
        <source>Insert file</source>
        <translation>Datei einfügen</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>Leer</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Sinus</translation>
    </message>
    <message>
        <source>Parabola</source>
        <translation>Parabel</translation>
    </message>
    <message>
        <source>Spiral</source>
        <translation>Spirale</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>I&amp;nstruments</source>
        <translation>&amp;Messwerkzeuge</translation>
    </message>
    <message>
        <source>Ruler</source>
        <translation>Lineal</translation>
    </message>
    <message>
        <source>Caliper</source>
        <translation>Messschieber</translation>
    </message>
    <message>
        <source>Set square, 30 degrees</source>
        <translation>Geodreieck, 30 Grad</translation>
    </message>
    <message>
        <source>Set square, 45 degrees</source>
        <translation>Geodreieck, 45 Grad</translation>
    </message>
    <message>
        <source>Protractor</source>
        <translation>Winkelmesser</translation>
    </message>
    <message>
        <source>Compasses</source>
        <translation>Zirkel</translation>
    </message>
    <message>
        <source>Me&amp;dia...</source>
        <translation>Medie&amp;n...</translation>
    </message>
    <message>
        <source>Insert media</source>
        <translation>Medien einfügen</translation>
    </message>
    <message>
        <source>Audio and video</source>
        <translation>Audio und Video</translation>
    </message>
    <message>
        <source>HTML pa&amp;ge...</source>
        <translation>HTML-&amp;Seite...</translation>
    </message>
    <message>
        <source>Insert HTML page</source>
        <translation>HTML-Seite einfügen</translation>
    </message>
    <message>
        <source>HTML pages (*.html *.htm)</source>
        <translation>HTML-Seiten (*.html *.htm)</translation>
    </message>
    <message>
        <source>F&amp;ormula...</source>
        <translation>&amp;Formel...</translation>
    </message>
    <message>
        <source>T&amp;able</source>
        <translation>Tab&amp;elle</translation>
    </message>
    <message>
        <source>%1 rows, %2 columns</source>
        <translation>%1 Zeilen, %2 Spalten</translation>
    </message>
    <message>
        <source>&amp;Other size...</source>
        <translation>&amp;Andere Größe...</translation>
    </message>
    <message>
        <source>The HTML page %1 could not be read.</source>
        <translation>Die HTML-Seite %1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>Insert table</source>
        <translation>Tabelle einfügen</translation>
    </message>
    <message>
        <source>&amp;Rows:</source>
        <translation>&amp;Zeilen:</translation>
    </message>
    <message>
        <source>&amp;Columns:</source>
        <translation>&amp;Spalten:</translation>
    </message>
</context>
<context>
    <name>ItemMenu</name>
    <message>
        <source>Clone</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>Gruppieren</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Spiegeln</translation>
    </message>
    <message>
        <source>Left/Right</source>
        <translation>Links/Rechts</translation>
    </message>
    <message>
        <source>Up/Down</source>
        <translation>Oben/Unten</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Reihenfolge</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Ganz nach vorn</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Eine Ebene nach vorn</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Eine Ebene nach hinten</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Ganz nach hinten</translation>
    </message>
    <message>
        <source>Show 3D</source>
        <translation>3D zeigen</translation>
    </message>
    <message>
        <source>Show 3D Expand</source>
        <translation>3D-Abwicklung zeigen</translation>
    </message>
    <message>
        <source>Show 2DSignal</source>
        <translation>Markierungen zeigen</translation>
    </message>
    <message>
        <source>Show Incircle</source>
        <translation>Inkreis zeigen</translation>
    </message>
    <message>
        <source>Show Excircle</source>
        <translation>Umkreis zeigen</translation>
    </message>
    <message>
        <source>Link...</source>
        <translation>Verknüpfung...</translation>
    </message>
    <message>
        <source>Open Link</source>
        <translation>Verknüpfung öffnen</translation>
    </message>
    <message>
        <source>Property...</source>
        <translation>Eigenschaften...</translation>
    </message>
</context>
<context>
    <name>ItemTool</name>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Ungroup</source>
        <translation>Gruppierung aufheben</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
</context>
<context>
    <name>MathMLRenderer</name>
    <message>
        <source>The formula is empty</source>
        <translation>Die Formel ist leer</translation>
    </message>
    <message>
        <source>A formula takes no document type declaration</source>
        <translation>Eine Formel hat keine Dokumenttyp-Deklaration</translation>
    </message>
    <message>
        <source>The formula must be one &lt;math&gt; element</source>
        <translation>Die Formel muss ein einziges &lt;math&gt;-Element sein</translation>
    </message>
    <message>
        <source>The formula is too large to show</source>
        <translation>Die Formel ist zu groß für die Anzeige</translation>
    </message>
</context>
<context>
    <name>MediaTool</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
</context>
<context>
    <name>PageStream</name>
    <message>
        <source>The page could not be written</source>
        <translation>Die Seite konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The file is not a whole page</source>
        <translation>Die Datei ist keine vollständige Seite</translation>
    </message>
    <message>
        <source>Its pictures are larger together than a page may hold (%1 megapixels)</source>
        <translation>Ihre Bilder sind zusammen größer, als eine Seite fassen kann (%1 Megapixel)</translation>
    </message>
</context>
<context>
    <name>QFormulatorMainWindow</name>
    <message>
        <source>Fraction</source>
        <translation>Bruch</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potenz</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Index</translation>
    </message>
    <message>
        <source>Square root</source>
        <translation>Quadratwurzel</translation>
    </message>
    <message>
        <source>Root</source>
        <translation>Wurzel</translation>
    </message>
    <message>
        <source>Sum</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>Integral</source>
        <translation>Integral</translation>
    </message>
    <message>
        <source>Brackets</source>
        <translation>Klammern</translation>
    </message>
    <message>
        <source>Formula</source>
        <translation>Formel</translation>
    </message>
    <message>
        <source>MathML, for example &lt;math&gt;&lt;mi&gt;x&lt;/mi&gt;&lt;/math&gt;</source>
        <translation>MathML, zum Beispiel &lt;math&gt;&lt;mi&gt;x&lt;/mi&gt;&lt;/math&gt;</translation>
    </message>
    <message>
        <source>Greek</source>
        <translation>Griechisch</translation>
    </message>
    <message>
        <source>Line %1, column %2: %3</source>
        <translation>Zeile %1, Spalte %2: %3</translation>
    </message>
</context>
<context>
    <name>ReplayDialog</name>
    <message>
        <source>Replay</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Slower</source>
        <translation>Langsamer</translation>
    </message>
    <message>
        <source>Faster</source>
        <translation>Schneller</translation>
    </message>
    <message>
        <source>Normal speed</source>
        <translation>Normale Geschwindigkeit</translation>
    </message>
    <message>
        <source>%p %</source>
        <translation>%p %</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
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
        <translation>Vieleck</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Isosceles triangle</source>
        <translation>Gleichschenkliges Dreieck</translation>
    </message>
    <message>
        <source>Parallelogram</source>
        <translation>Parallelogramm</translation>
    </message>
    <message>
        <source>Rhombus</source>
        <translation>Raute</translation>
    </message>
    <message>
        <source>Right triangle</source>
        <translation>Rechtwinkliges Dreieck</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Stern</translation>
    </message>
    <message>
        <source>Right trapezoid</source>
        <translation>Rechtwinkliges Trapez</translation>
    </message>
    <message>
        <source>Isosceles trapezoid</source>
        <translation>Gleichschenkliges Trapez</translation>
    </message>
    <message>
        <source>Pentagon</source>
        <translation>Fünfeck</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>Sechseck</translation>
    </message>
    <message>
        <source>Sphere</source>
        <translation>Kugel</translation>
    </message>
    <message>
        <source>Triangular prism</source>
        <translation>Dreiseitiges Prisma</translation>
    </message>
    <message>
        <source>Octahedron</source>
        <translation>Oktaeder</translation>
    </message>
    <message>
        <source>Cone</source>
        <translation>Kegel</translation>
    </message>
    <message>
        <source>Dihedral angle</source>
        <translation>Flächenwinkel</translation>
    </message>
    <message>
        <source>Cuboid</source>
        <translation>Quader</translation>
    </message>
    <message>
        <source>Cylinder</source>
        <translation>Zylinder</translation>
    </message>
    <message>
        <source>Tetrahedron</source>
        <translation>Tetraeder</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Dotted line</source>
        <translation>Gepunktete Linie</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Pfeil</translation>
    </message>
    <message>
        <source>Dotted arrow</source>
        <translation>Gepunkteter Pfeil</translation>
    </message>
    <message>
        <source>Double arrow</source>
        <translation>Doppelpfeil</translation>
    </message>
    <message>
        <source>Dotted double arrow</source>
        <translation>Gepunkteter Doppelpfeil</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
</context>
<context>
    <name>Slider</name>
    <message>
        <source>Move To Group Item</source>
        <translation>Zum Gruppieren schieben</translation>
    </message>
</context>
<context>
    <name>SwfPlayer</name>
    <message>
        <source>Flash playback is not available</source>
        <translation>Flash-Wiedergabe ist nicht verfügbar</translation>
    </message>
</context>
<context>
    <name>TableMenu</name>
    <message>
        <source>Delete Column</source>
        <translation>Spalte löschen</translation>
    </message>
    <message>
        <source>Add Column</source>
        <translation>Spalte einfügen</translation>
    </message>
    <message>
        <source>Delete Row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message>
        <source>Add Row</source>
        <translation>Zeile einfügen</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Verbinden</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Teilen</translation>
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
        <translation>Zum Entsperren schieben</translation>
    </message>
    <message>
        <source>Move To Group Item</source>
        <translation>Zum Gruppieren schieben</translation>
    </message>
    <message>
        <source>Select File</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Images (*.png *jpg *bmp *gif *pbm  *pgm *ppm *xbm *xpm *tiff *tif)</source>
        <translation>Bilder (*.png *jpg *bmp *gif *pbm  *pgm *ppm *xbm *xpm *tiff *tif)</translation>
    </message>
</context>
<context>
    <name>WorkSpaceMenu</name>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Set Background Color</source>
        <translation>Hintergrundfarbe festlegen</translation>
    </message>
    <message>
        <source>Set Background Image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Choose Background Image</source>
        <translation>Hintergrundbild wählen</translation>
    </message>
    <message>
        <source>Clear Background Image</source>
        <translation>Hintergrundbild entfernen</translation>
    </message>
    <message>
        <source>Set Background Texture</source>
        <translation>Hintergrundmuster</translation>
    </message>
    <message>
        <source>Choose Background Texture</source>
        <translation>Hintergrundmuster wählen</translation>
    </message>
    <message>
        <source>Clear Background Texture</source>
        <translation>Hintergrundmuster entfernen</translation>
    </message>
</context>
</TS>
