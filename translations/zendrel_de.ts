<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CardDetails</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Nickname</source>
        <translation>Spitzname</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Address label</source>
        <translation>Adressetikett</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Instant messaging</source>
        <translation>Sofortnachrichten</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Geburtstag</translation>
    </message>
    <message>
        <source>Anniversary</source>
        <translation>Jahrestag</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Organisation</source>
        <translation>Organisation</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>Rolle</translation>
    </message>
    <message>
        <source>Related</source>
        <translation>Beziehung</translation>
    </message>
    <message>
        <source>Gender</source>
        <translation>Geschlecht</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>preferred</source>
        <translation>bevorzugt</translation>
    </message>
    <message numerus="yes">
        <source>a picture that cannot be shown, %n byte(s)</source>
        <translation>
            <numerusform>ein Bild, das nicht angezeigt werden kann, %n Byte</numerusform>
            <numerusform>ein Bild, das nicht angezeigt werden kann, %n Bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>embedded data, %n byte(s)</source>
        <translation>
            <numerusform>eingebettete Daten, %n Byte</numerusform>
            <numerusform>eingebettete Daten, %n Bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ContactDetails</name>
    <message>
        <source>Details of %1</source>
        <translation>Einzelheiten zu %1</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Einzelheiten</translation>
    </message>
    <message>
        <source>The contact&apos;s card holds no more than its boxes show.</source>
        <translation>Die Karte des Kontakts enthält nicht mehr, als seine Felder zeigen.</translation>
    </message>
    <message>
        <source>This contact has no more than its boxes show: it was not read from a vCard.</source>
        <translation>Dieser Kontakt hat nicht mehr, als seine Felder zeigen: Er wurde nicht aus einer vCard gelesen.</translation>
    </message>
</context>
<context>
    <name>ContactListModel</name>
    <message>
        <source>S No</source>
        <translation>Nr.</translation>
    </message>
</context>
<context>
    <name>DetailsCommand</name>
    <message>
        <source>De&amp;tails...</source>
        <translation>&amp;Einzelheiten...</translation>
    </message>
    <message>
        <source>No details were shown.</source>
        <translation>Es wurden keine Einzelheiten angezeigt.</translation>
    </message>
    <message>
        <source>The contact&apos;s details could not be read: %1</source>
        <translation>Die Einzelheiten des Kontakts konnten nicht gelesen werden: %1</translation>
    </message>
</context>
<context>
    <name>DuplicatesWindow</name>
    <message>
        <source>Duplicates</source>
        <translation>Duplikate</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>The group&apos;s contacts, field by field</source>
        <translation>Die Kontakte der Gruppe, Feld für Feld</translation>
    </message>
    <message>
        <source>&amp;Merge</source>
        <translation>&amp;Zusammenführen</translation>
    </message>
    <message>
        <source>&amp;Not the same person</source>
        <translation>&amp;Nicht dieselbe Person</translation>
    </message>
    <message>
        <source>N&amp;ext group</source>
        <translation>Nä&amp;chste Gruppe</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>Undo the last step (Ctrl+Z)</source>
        <translation>Den letzten Schritt rückgängig machen (Strg+Z)</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>Sch&amp;ließen</translation>
    </message>
    <message>
        <source>The pairs said to be two people could not be read: %1
They may be offered again.</source>
        <translation>Die Paare, die als zwei Personen angegeben wurden, konnten nicht gelesen werden: %1
Sie werden möglicherweise erneut angeboten.</translation>
    </message>
    <message>
        <source>Looking for contacts that may be one person...</source>
        <translation>Suche nach Kontakten, die eine Person sein könnten...</translation>
    </message>
    <message>
        <source>The search was cancelled.</source>
        <translation>Die Suche wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The address book could not be looked through: %1</source>
        <translation>Das Adressbuch konnte nicht durchsucht werden: %1</translation>
    </message>
    <message>
        <source>The contacts could not be read: %1</source>
        <translation>Die Kontakte konnten nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>No contacts that may be one person were found.</source>
        <translation>Es wurden keine Kontakte gefunden, die eine Person sein könnten.</translation>
    </message>
    <message>
        <source>No more groups.</source>
        <translation>Keine weiteren Gruppen.</translation>
    </message>
    <message>
        <source>Group %1 of %2, %3: %4</source>
        <translation>Gruppe %1 von %2, %3: %4</translation>
    </message>
    <message>
        <source>sure</source>
        <translation>sicher</translation>
    </message>
    <message>
        <source>less sure</source>
        <translation>weniger sicher</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>Contact %1</source>
        <translation>Kontakt %1</translation>
    </message>
    <message>
        <source>%1 to keep</source>
        <translation>%1 (zu behalten)</translation>
    </message>
    <message>
        <source>every one is kept, with the values not chosen</source>
        <translation>alle bleiben erhalten, dazu die nicht gewählten Werte</translation>
    </message>
    <message>
        <source>These contacts were changed elsewhere; nothing was merged. They show again as they are now.</source>
        <translation>Diese Kontakte wurden anderswo geändert; es wurde nichts zusammengeführt. Sie werden nun so gezeigt, wie sie jetzt sind.</translation>
    </message>
    <message>
        <source>The contacts were not merged: %1
The address book is unchanged.</source>
        <translation>Die Kontakte wurden nicht zusammengeführt: %1
Das Adressbuch ist unverändert.</translation>
    </message>
    <message>
        <source>That they are not the same person could not be kept: %1
They may be offered again.</source>
        <translation>Dass sie nicht dieselbe Person sind, konnte nicht gespeichert werden: %1
Sie werden möglicherweise erneut angeboten.</translation>
    </message>
</context>
<context>
    <name>EntryPanel</name>
    <message>
        <source>Details Entry</source>
        <translation>Angaben erfassen</translation>
    </message>
    <message>
        <source>Name of Person</source>
        <translation>Personenname</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>City / Town</source>
        <translation>Ort / Stadt</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Bundesland</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>PLZ</translation>
    </message>
    <message>
        <source>Email id</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Web Site URL</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Additional Info</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Phone Numbers</source>
        <translation>Telefonnummern</translation>
    </message>
    <message>
        <source>Country Code</source>
        <translation>Ländervorwahl</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source> Work Phone </source>
        <translation> Geschäftlich </translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobil</translation>
    </message>
    <message>
        <source>Updated on</source>
        <translation>Geändert am</translation>
    </message>
    <message>
        <source>Name should be less than 50 characters</source>
        <translation>Der Name darf höchstens 50 Zeichen lang sein</translation>
    </message>
    <message>
        <source>Add New</source>
        <translation>Neu anlegen</translation>
    </message>
    <message>
        <source>Address, second line</source>
        <translation>Adresse, zweite Zeile</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>Zendrel keeps your contacts in one address book.</source>
        <translation>Zendrel bewahrt Ihre Kontakte in einem Adressbuch auf.</translation>
    </message>
    <message>
        <source>Details Entry: the name of a person and the boxes of one contact. Pick a name from the name box&apos;s list (Alt+Down opens it) to load that contact; &quot;Add New&quot; starts a new one. Tab goes to the next box.</source>
        <translation>Angaben erfassen: der Name einer Person und die Felder eines Kontakts. Wählen Sie einen Namen aus der Liste des Namensfelds (Alt+Pfeil nach unten öffnet sie), um diesen Kontakt zu laden; „Neu anlegen“ beginnt einen neuen. Tab geht zum nächsten Feld.</translation>
    </message>
    <message>
        <source>The list: every contact. Click a column&apos;s header, or press Ctrl+1 to Ctrl+8 in the list, to sort by that column. Double-click a row, or press Ctrl+E in the list, to load it into the boxes. The Delete key deletes the selected contact; the Menu key or Shift+F10 opens the list&apos;s menu.</source>
        <translation>Die Liste: alle Kontakte. Klicken Sie auf die Überschrift einer Spalte oder drücken Sie in der Liste Strg+1 bis Strg+8, um nach dieser Spalte zu sortieren. Doppelklicken Sie auf eine Zeile oder drücken Sie in der Liste Strg+E, um sie in die Felder zu laden. Die Entf-Taste löscht den gewählten Kontakt; die Menütaste oder Umschalt+F10 öffnet das Menü der Liste.</translation>
    </message>
    <message>
        <source>Escape closes the Backup/Restore window, its folder picker and the report&apos;s preview.</source>
        <translation>Escape schließt das Fenster „Sichern/Wiederherstellen“, seine Ordnerauswahl und die Vorschau des Berichts.</translation>
    </message>
    <message>
        <source>F1 shows this page.</source>
        <translation>F1 zeigt diese Seite.</translation>
    </message>
    <message>
        <source>adds the contact of a new name, or changes the contact of that name; Enter does the same. Ctrl+Enter starts a new line in Additional Info.</source>
        <translation>fügt den Kontakt eines neuen Namens hinzu oder ändert den Kontakt dieses Namens; die Eingabetaste tut dasselbe. Strg+Eingabetaste beginnt eine neue Zeile in „Notizen“.</translation>
    </message>
    <message>
        <source>closes the window.</source>
        <translation>schließt das Fenster.</translation>
    </message>
    <message>
        <source>empties the boxes.</source>
        <translation>leert die Felder.</translation>
    </message>
    <message>
        <source>puts back the last Delete, Save, import, sync, merge or restore, step by step.</source>
        <translation>holt das letzte Löschen, Speichern, Importieren, Synchronisieren, Zusammenführen oder Wiederherstellen zurück, Schritt für Schritt.</translation>
    </message>
    <message>
        <source>the list shows only the contacts that hold every word typed; Escape shows them all again.</source>
        <translation>die Liste zeigt nur die Kontakte, die jedes eingegebene Wort enthalten; Escape zeigt wieder alle.</translation>
    </message>
    <message>
        <source>shows every contact as a report, to print or to save as a PDF file.</source>
        <translation>zeigt alle Kontakte als Bericht, zum Drucken oder zum Speichern als PDF-Datei.</translation>
    </message>
    <message>
        <source>copies the address book out to a file, or a copy back in.</source>
        <translation>kopiert das Adressbuch in eine Datei oder eine Kopie zurück.</translation>
    </message>
    <message>
        <source>reads contacts from vCard or CSV files.</source>
        <translation>liest Kontakte aus vCard- oder CSV-Dateien.</translation>
    </message>
    <message>
        <source>writes every contact to one file.</source>
        <translation>schreibt alle Kontakte in eine Datei.</translation>
    </message>
    <message>
        <source>keeps the address book in step with a contacts server.</source>
        <translation>hält das Adressbuch mit einem Kontakte-Server im Gleichklang.</translation>
    </message>
    <message>
        <source>offers a page for a voluntary payment.</source>
        <translation>bietet eine Seite für eine freiwillige Zahlung an.</translation>
    </message>
    <message>
        <source>opens the maker&apos;s home page in the web browser.</source>
        <translation>öffnet die Homepage des Herstellers im Webbrowser.</translation>
    </message>
    <message>
        <source>Ctrl+I in the list, or Details in its menu, shows what the selected contact&apos;s card holds beyond the boxes: every phone, e-mail address and address with its label, the birthday, the organisation, the photo.</source>
        <translation>Strg+I in der Liste oder „Einzelheiten“ in ihrem Menü zeigt, was die Karte des gewählten Kontakts über die Felder hinaus enthält: jedes Telefon, jede E-Mail-Adresse und Adresse mit ihrer Bezeichnung, den Geburtstag, die Organisation, das Foto.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Export to</source>
        <translation>Exportieren nach</translation>
    </message>
    <message>
        <source>Import from</source>
        <translation>Importieren aus</translation>
    </message>
    <message>
        <source>Contact files (*.vcf *.vcard *.csv *.txt *.mdb);;All files (*)</source>
        <translation>Kontaktdateien (*.vcf *.vcard *.csv *.txt *.mdb);;Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>Find (Ctrl+F)</source>
        <translation>Suchen (Strg+F)</translation>
    </message>
    <message>
        <source>Shows the contacts whose name, phones, e-mail, city, address, additional information or the vCard they were read from hold every word typed here</source>
        <translation>Zeigt die Kontakte, deren Name, Telefonnummern, E-Mail, Ort, Adresse, weitere Angaben oder die vCard, aus der sie gelesen wurden, jedes hier eingegebene Wort enthalten</translation>
    </message>
    <message>
        <source>Find contacts</source>
        <translation>Kontakte suchen</translation>
    </message>
</context>
<context>
    <name>UndoSteps</name>
    <message>
        <source>Nothing to undo.</source>
        <translation>Es gibt nichts rückgängig zu machen.</translation>
    </message>
    <message>
        <source>Undo the Delete of %1</source>
        <translation>Löschen von %1 rückgängig machen</translation>
    </message>
    <message>
        <source>Undo the change of %1</source>
        <translation>Änderung von %1 rückgängig machen</translation>
    </message>
    <message>
        <source>Undo the addition of %1</source>
        <translation>Hinzufügen von %1 rückgängig machen</translation>
    </message>
    <message numerus="yes">
        <source>Undo the import of %n contact(s)</source>
        <translation>
            <numerusform>Import von %n Kontakt rückgängig machen</numerusform>
            <numerusform>Import von %n Kontakten rückgängig machen</numerusform>
        </translation>
    </message>
    <message>
        <source>Undo the merge of %1</source>
        <translation>Zusammenführen von %1 rückgängig machen</translation>
    </message>
    <message>
        <source>Undo the restore</source>
        <translation>Wiederherstellung rückgängig machen</translation>
    </message>
    <message numerus="yes">
        <source>Undo the last sync here (%n contact(s)); the next sync sends the old values to the server</source>
        <translation>
            <numerusform>Letzte Synchronisierung hier rückgängig machen (%n Kontakt); die nächste Synchronisierung sendet die alten Werte an den Server</numerusform>
            <numerusform>Letzte Synchronisierung hier rückgängig machen (%n Kontakte); die nächste Synchronisierung sendet die alten Werte an den Server</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>access</name>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be read: reading it stopped making progress; the file may be damaged.</source>
        <translation>%1 konnte nicht gelesen werden: Das Lesen kam nicht mehr voran; die Datei ist möglicherweise beschädigt.</translation>
    </message>
    <message>
        <source>%1 is damaged: reading it failed (signal %2).</source>
        <translation>%1 ist beschädigt: Das Lesen ist fehlgeschlagen (Signal %2).</translation>
    </message>
    <message>
        <source>%1 could not be read.</source>
        <translation>%1 konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>%1 could not be read: %2.</source>
        <translation>%1 konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>%1 is not an ordinary file.</source>
        <translation>%1 ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>%1 is not an Access database file (Jet 3 or Jet 4).</source>
        <translation>%1 ist keine Access-Datenbankdatei (Jet 3 oder Jet 4).</translation>
    </message>
    <message>
        <source>%1 is cut short: it ends before its list of tables.</source>
        <translation>%1 ist unvollständig: Die Datei endet vor ihrer Tabellenliste.</translation>
    </message>
    <message>
        <source>%1 could not be read: the table %2 came back incomplete.</source>
        <translation>%1 konnte nicht gelesen werden: Die Tabelle %2 kam unvollständig zurück.</translation>
    </message>
    <message>
        <source>%1: no table has a column that maps onto a contact field by its name.</source>
        <translation>%1: Keine Tabelle hat eine Spalte, deren Name einem Kontaktfeld entspricht.</translation>
    </message>
    <message>
        <source>%1 has no table %2.</source>
        <translation>%1 hat keine Tabelle %2.</translation>
    </message>
    <message>
        <source>%1: no column of the table %2 maps onto a contact field by its name (%3).</source>
        <translation>%1: Keine Spalte der Tabelle %2 entspricht dem Namen nach einem Kontaktfeld (%3).</translation>
    </message>
    <message>
        <source>The new address book %1 could not be written: %2</source>
        <translation>Das neue Adressbuch %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>%1 could not be renamed to %2.</source>
        <translation>%1 konnte nicht in %2 umbenannt werden.</translation>
    </message>
    <message>
        <source>The new address book could not be put in place of %1.</source>
        <translation>Das neue Adressbuch konnte nicht an die Stelle von %1 gesetzt werden.</translation>
    </message>
</context>
<context>
    <name>carddav</name>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>The address %1 is not on the server %2; nothing was sent there.</source>
        <translation>Die Adresse %1 liegt nicht auf dem Server %2; dorthin wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The server at %1 did not send its whole answer within %2; the sync stopped there.</source>
        <translation>Der Server unter %1 hat seine Antwort nicht innerhalb von %2 ganz gesendet; die Synchronisierung hörte dort auf.</translation>
    </message>
    <message>
        <source>The server at %1 sent an answer larger than %2 MB; the sync stopped there and read no more of it.</source>
        <translation>Der Server unter %1 hat eine Antwort größer als %2 MB gesendet; die Synchronisierung hörte dort auf und las nichts mehr davon.</translation>
    </message>
    <message>
        <source>The certificate of %1 is not trusted (%2); nothing was sent.</source>
        <translation>Dem Zertifikat von %1 wird nicht vertraut (%2); es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The server at %1 refused the user name or password.</source>
        <translation>Der Server unter %1 hat den Benutzernamen oder das Passwort abgelehnt.</translation>
    </message>
    <message>
        <source>The server at %1 could not be reached: %2.</source>
        <translation>Der Server unter %1 war nicht erreichbar: %2.</translation>
    </message>
    <message>
        <source>The server at %1 sent the request to another server (%2); it was not followed.</source>
        <translation>Der Server unter %1 hat die Anfrage an einen anderen Server (%2) weitergeleitet; der Weiterleitung wurde nicht gefolgt.</translation>
    </message>
    <message>
        <source>The server at %1 sent the card %2 to another address (%3); it was not followed and nothing was written there.</source>
        <translation>Der Server unter %1 hat die Karte %2 an eine andere Adresse (%3) weitergeleitet; der Weiterleitung wurde nicht gefolgt und dort nichts geschrieben.</translation>
    </message>
    <message>
        <source>The server at %1 sent the request round in circles.</source>
        <translation>Der Server unter %1 hat die Anfrage im Kreis weitergeleitet.</translation>
    </message>
    <message>
        <source>The card %1 lies outside the address book %2; nothing was sent there.</source>
        <translation>Die Karte %1 liegt außerhalb des Adressbuchs %2; dorthin wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>The server at %1 could not %2 (HTTP status %3).</source>
        <translation>Dem Server unter %1 gelang es nicht, %2 (HTTP-Status %3).</translation>
    </message>
    <message>
        <source>No address book was found at %1: it does not look like a contacts (CardDAV) server, or the user has no address book there.</source>
        <translation>Unter %1 wurde kein Adressbuch gefunden: Es sieht nicht wie ein Kontakte-Server (CardDAV) aus, oder der Benutzer hat dort kein Adressbuch.</translation>
    </message>
    <message>
        <source>list the address book %1</source>
        <translation>das Adressbuch %1 aufzulisten</translation>
    </message>
    <message>
        <source>send the cards asked for</source>
        <translation>die erbetenen Karten zu senden</translation>
    </message>
    <message>
        <source>keep the card %1</source>
        <translation>die Karte %1 zu speichern</translation>
    </message>
    <message>
        <source>delete the card %1</source>
        <translation>die Karte %1 zu löschen</translation>
    </message>
    <message>
        <source>This sync would delete %1 and overwrite %2 of the %3 contacts here, and delete %4 contacts on the server; nothing was changed.%5</source>
        <translation>Diese Synchronisierung würde von den %3 Kontakten hier %1 löschen und %2 überschreiben sowie %4 Kontakte auf dem Server löschen; es wurde nichts geändert.%5</translation>
    </message>
    <message>
        <source> The server&apos;s address book is not the one synced before: it was reset or replaced.</source>
        <translation> Das Adressbuch auf dem Server ist nicht das zuvor synchronisierte: Es wurde zurückgesetzt oder ersetzt.</translation>
    </message>
    <message>
        <source>Here: %1 added, %2 changed, %3 deleted. On the server: %4 added, %5 changed, %6 deleted. Conflicts: %7.</source>
        <translation>Hier: %1 hinzugefügt, %2 geändert, %3 gelöscht. Auf dem Server: %4 hinzugefügt, %5 geändert, %6 gelöscht. Konflikte: %7.</translation>
    </message>
    <message>
        <source>The address book is damaged (%1); nothing was synced.</source>
        <translation>Das Adressbuch ist beschädigt (%1); es wurde nichts synchronisiert.</translation>
    </message>
    <message>
        <source>Another sync of this address book is running; this one changed nothing.</source>
        <translation>Eine andere Synchronisierung dieses Adressbuchs läuft; diese hat nichts geändert.</translation>
    </message>
    <message>
        <source>The lock file %1 could not be made; nothing was synced.</source>
        <translation>Die Sperrdatei %1 konnte nicht angelegt werden; es wurde nichts synchronisiert.</translation>
    </message>
    <message>
        <source>The last sync changed nothing here, or was taken back already; nothing was changed.</source>
        <translation>Die letzte Synchronisierung hat hier nichts geändert oder wurde schon zurückgenommen; es wurde nichts geändert.</translation>
    </message>
</context>
<context>
    <name>duplicates</name>
    <message>
        <source>the same name</source>
        <translation>derselbe Name</translation>
    </message>
    <message>
        <source>the same telephone number</source>
        <translation>dieselbe Telefonnummer</translation>
    </message>
    <message>
        <source>the same e-mail address</source>
        <translation>dieselbe E-Mail-Adresse</translation>
    </message>
    <message>
        <source>a version kept by sync</source>
        <translation>eine von der Synchronisierung aufbewahrte Fassung</translation>
    </message>
    <message>
        <source>nearly the same name</source>
        <translation>fast derselbe Name</translation>
    </message>
</context>
<context>
    <name>exchange::ExchangeWindow</name>
    <message>
        <source>Comma</source>
        <translation>Komma</translation>
    </message>
    <message>
        <source>Semicolon</source>
        <translation>Semikolon</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Import and export contacts</source>
        <translation>Kontakte importieren und exportieren</translation>
    </message>
    <message>
        <source>&amp;Choose a file...</source>
        <translation>Datei &amp;wählen...</translation>
    </message>
    <message>
        <source>No file chosen.</source>
        <translation>Keine Datei gewählt.</translation>
    </message>
    <message>
        <source>S&amp;kip them</source>
        <translation>Ü&amp;berspringen</translation>
    </message>
    <message>
        <source>&amp;Update them</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Add them as new contacts</source>
        <translation>Als &amp;neue Kontakte hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Import</source>
        <translation>&amp;Importieren</translation>
    </message>
    <message>
        <source>Names already stored:</source>
        <translation>Bereits gespeicherte Namen:</translation>
    </message>
    <message>
        <source>Export every contact</source>
        <translation>Alle Kontakte exportieren</translation>
    </message>
    <message>
        <source>vCard 4.0</source>
        <translation>vCard 4.0</translation>
    </message>
    <message>
        <source>vCard 3.0</source>
        <translation>vCard 3.0</translation>
    </message>
    <message>
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Separator:</source>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <source>%1
Nothing was imported; the address book was not changed.</source>
        <translation>%1
Es wurde nichts importiert; das Adressbuch ist unverändert.</translation>
    </message>
    <message>
        <source>No contacts could be read from this file.</source>
        <translation>Aus dieser Datei konnten keine Kontakte gelesen werden.</translation>
    </message>
    <message>
        <source>The address book could not be read: %1
Nothing was imported.</source>
        <translation>Das Adressbuch konnte nicht gelesen werden: %1
Es wurde nichts importiert.</translation>
    </message>
    <message numerus="yes">
        <source>Importing %n contact(s)...</source>
        <translation>
            <numerusform>%n Kontakt wird importiert...</numerusform>
            <numerusform>%n Kontakte werden importiert...</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>The contacts were not imported: %1
The address book is as it was.</source>
        <translation>Die Kontakte wurden nicht importiert: %1
Das Adressbuch ist unverändert.</translation>
    </message>
    <message>
        <source>%1
Any file of that name was left as it was.</source>
        <translation>%1
Eine vorhandene Datei dieses Namens blieb unverändert.</translation>
    </message>
    <message>
        <source>The contacts could not be read: %1
No file was written.</source>
        <translation>Die Kontakte konnten nicht gelesen werden: %1
Es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>Import from a vCard, CSV or Access file</source>
        <translation>Aus einer vCard-, CSV- oder Access-Datei importieren</translation>
    </message>
    <message>
        <source>The table of the Access file to import</source>
        <translation>Die zu importierende Tabelle der Access-Datei</translation>
    </message>
    <message>
        <source>No column is read as part of a contact: choose what a column holds.</source>
        <translation>Keine Spalte wird als Teil eines Kontakts gelesen: Wählen Sie, was eine Spalte enthält.</translation>
    </message>
    <message>
        <source>Import report</source>
        <translation>Importbericht</translation>
    </message>
    <message>
        <source>Columns of the file</source>
        <translation>Spalten der Datei</translation>
    </message>
</context>
<context>
    <name>exchange::MappingTable</name>
    <message>
        <source>(not read)</source>
        <translation>(nicht lesen)</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Given name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>Middle name</source>
        <translation>Zweiter Vorname</translation>
    </message>
    <message>
        <source>Family name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>Name prefix</source>
        <translation>Namenspräfix</translation>
    </message>
    <message>
        <source>Name suffix</source>
        <translation>Namenszusatz</translation>
    </message>
    <message>
        <source>Street</source>
        <translation>Straße</translation>
    </message>
    <message>
        <source>Address line 2</source>
        <translation>Adresszeile 2</translation>
    </message>
    <message>
        <source>PO box</source>
        <translation>Postfach</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Bundesland</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>PLZ</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Country code</source>
        <translation>Ländervorwahl</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Additional info</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Date updated</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Kept in Additional info under its header</source>
        <translation>Unter seiner Überschrift in „Notizen“ aufbewahrt</translation>
    </message>
    <message>
        <source>Kind of address or phone</source>
        <translation>Art der Adresse oder Telefonnummer</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Spalte</translation>
    </message>
    <message>
        <source>First row</source>
        <translation>Erste Zeile</translation>
    </message>
    <message>
        <source>Read as</source>
        <translation>Lesen als</translation>
    </message>
</context>
<context>
    <name>frm_appointment</name>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Zendrel is absolutely free - no strigns attached - tool. However, if you are happy with this and feel that this tool deserves $9.95, you can pay by clicking Yes-ButtonYou will be offered to download a free Horavel tool for managing your appointments efficiently in token of our appreciation of your goodwill gesture - Thank You!</source>
        <translation>Zendrel ist völlig kostenlos – ganz ohne Haken. Wenn Sie aber zufrieden sind und finden, dass dieses Programm 9,95 $ wert ist, können Sie mit einem Klick auf „Ja“ bezahlen. Als Dank für Ihre freundliche Geste können Sie dann das kostenlose Programm Horavel herunterladen, mit dem Sie Ihre Termine bequem verwalten – vielen Dank!</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>B&amp;eenden</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>Print Zendrel</source>
        <translation>Zendrel drucken</translation>
    </message>
    <message>
        <source>Backup/Restore</source>
        <translation>Sichern/Wiederherstellen</translation>
    </message>
    <message>
        <source>Pay for it Now!</source>
        <translation>Jetzt bezahlen!</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>Ex&amp;port...</source>
        <translation>E&amp;xportieren...</translation>
    </message>
    <message>
        <source>D&amp;uplicates...</source>
        <translation>D&amp;uplikate...</translation>
    </message>
    <message>
        <source>S&amp;ync...</source>
        <translation>S&amp;ynchronisieren...</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Contacts made easy</source>
        <translation>Kontakte leicht gemacht</translation>
    </message>
    <message>
        <source>Click here to View our Home Page</source>
        <translation>Hier klicken, um unsere Homepage zu besuchen</translation>
    </message>
    <message>
        <source>Delet</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Data base server may be not running or wrong parameters for user id,password or service</source>
        <translation>Der Datenbankserver läuft möglicherweise nicht, oder Benutzerkennung, Passwort oder Dienst sind falsch angegeben</translation>
    </message>
    <message>
        <source> (Ctrl+Z)</source>
        <translation> (Strg+Z)</translation>
    </message>
    <message>
        <source>The address book %1 is damaged: %2
Zendrel writes nothing more to it, so nothing more is lost.

Save the contacts that can still be read as the address book? The damaged file is kept as %3.
No: keep it as it is; you can restore a backup with Backup/Restore.</source>
        <translation>Das Adressbuch %1 ist beschädigt: %2
Zendrel schreibt nichts mehr hinein, damit nichts weiter verloren geht.

Die noch lesbaren Kontakte als Adressbuch speichern? Die beschädigte Datei wird als %3 aufbewahrt.
Nein: Sie bleibt, wie sie ist; Sie können eine Sicherung mit „Sichern/Wiederherstellen“ zurückholen.</translation>
    </message>
    <message numerus="yes">
        <source>%n contact(s) could be read and are the address book now.</source>
        <translation>
            <numerusform>%n Kontakt konnte gelesen werden und ist jetzt das Adressbuch.</numerusform>
            <numerusform>%n Kontakte konnten gelesen werden und sind jetzt das Adressbuch.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> %n damaged part(s) of the file were skipped.</source>
        <translation>
            <numerusform> %n beschädigter Teil der Datei wurde übersprungen.</numerusform>
            <numerusform> %n beschädigte Teile der Datei wurden übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <source> The damaged file is kept as %1.</source>
        <translation> Die beschädigte Datei wird als %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>The contacts could not be saved: %1
The address book was not changed.</source>
        <translation>Die Kontakte konnten nicht gespeichert werden: %1
Das Adressbuch wurde nicht geändert.</translation>
    </message>
    <message>
        <source>This contact was changed or deleted by another program since the list showed it; the list now shows the address book as it is stored. %1</source>
        <translation>Dieser Kontakt wurde von einem anderen Programm geändert oder gelöscht, seit die Liste ihn zeigte; die Liste zeigt jetzt das Adressbuch, wie es gespeichert ist. %1</translation>
    </message>
    <message>
        <source>The contact could not be read: %1</source>
        <translation>Der Kontakt konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>Nothing was loaded.</source>
        <translation>Es wurde nichts geladen.</translation>
    </message>
    <message>
        <source>Delete this entry?</source>
        <translation>Diesen Eintrag löschen?</translation>
    </message>
    <message>
        <source>Nothing was deleted.</source>
        <translation>Es wurde nichts gelöscht.</translation>
    </message>
    <message>
        <source>The contact was not deleted: %1</source>
        <translation>Der Kontakt wurde nicht gelöscht: %1</translation>
    </message>
    <message>
        <source>%1 was changed by another program since you loaded it. Save what the panel shows over it?</source>
        <translation>%1 wurde von einem anderen Programm geändert, seit Sie den Kontakt geladen haben. Mit den angezeigten Angaben überschreiben?</translation>
    </message>
    <message>
        <source>The contact was not saved: %1
The entry panel keeps what you typed.</source>
        <translation>Der Kontakt wurde nicht gespeichert: %1
Ihre Eingaben bleiben im Formular erhalten.</translation>
    </message>
    <message>
        <source>%1 is in the address book already%2.

Change that contact to what the panel shows, add a second contact named %1, or go back to the panel and change nothing?</source>
        <translation>%1 ist bereits im Adressbuch%2.

Diesen Kontakt mit den angezeigten Angaben ändern, einen zweiten Kontakt namens %1 anlegen oder zum Formular zurückkehren, ohne etwas zu ändern?</translation>
    </message>
    <message>
        <source>Change %1</source>
        <translation>%1 ändern</translation>
    </message>
    <message>
        <source>Add a second</source>
        <translation>Zweiten anlegen</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>That step can no longer be undone; nothing was changed.</source>
        <translation>Dieser Schritt kann nicht mehr rückgängig gemacht werden; es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Nothing was undone: %1
The address book is unchanged; Undo can be tried again.</source>
        <translation>Es wurde nichts rückgängig gemacht: %1
Das Adressbuch ist unverändert; „Rückgängig“ kann erneut versucht werden.</translation>
    </message>
    <message>
        <source>The address book as it is could not be copied: %1
Without the copy this restore cannot be undone. Restore anyway?</source>
        <translation>Das Adressbuch konnte in seinem jetzigen Zustand nicht kopiert werden: %1
Ohne diese Kopie lässt sich die Wiederherstellung nicht rückgängig machen. Trotzdem wiederherstellen?</translation>
    </message>
    <message>
        <source>%1 is an Access database file, not a Zendrel address book.

Convert it? Its contacts are copied into a new address book %1, and the Access file is kept beside it under another name.
No: every file stays as it is, and Zendrel closes.</source>
        <translation>%1 ist eine Access-Datenbankdatei, kein Zendrel-Adressbuch.

Umwandeln? Ihre Kontakte werden in ein neues Adressbuch %1 kopiert, und die Access-Datei bleibt unter einem anderen Namen daneben erhalten.
Nein: Alle Dateien bleiben, wie sie sind, und Zendrel wird beendet.</translation>
    </message>
    <message>
        <source>It is an Access database file. It was not converted and is unchanged.</source>
        <translation>Es ist eine Access-Datenbankdatei. Sie wurde nicht umgewandelt und ist unverändert.</translation>
    </message>
    <message numerus="yes">
        <source>%n contact(s) were converted into the new address book %1. The Access file is kept as %2.</source>
        <translation>
            <numerusform>%n Kontakt wurde in das neue Adressbuch %1 übernommen. Die Access-Datei bleibt als %2 erhalten.</numerusform>
            <numerusform>%n Kontakte wurden in das neue Adressbuch %1 übernommen. Die Access-Datei bleibt als %2 erhalten.</numerusform>
        </translation>
    </message>
    <message>
        <source>It is an Access database file that could not be converted. %1 Every file is as it was.</source>
        <translation>Es ist eine Access-Datenbankdatei, die nicht umgewandelt werden konnte. %1 Alle Dateien sind unverändert.</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Zendrel Help</source>
        <translation>Zendrel-Hilfe</translation>
    </message>
</context>
<context>
    <name>frm_backup</name>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Backup Form</source>
        <translation>Sichern und Wiederherstellen</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message>
        <source>This Option Will BackUp Your DataBase</source>
        <translation>Hiermit sichern Sie Ihre Datenbank</translation>
    </message>
    <message>
        <source>Distination DataBase</source>
        <translation>Ziel-Datenbank</translation>
    </message>
    <message>
        <source>BackUp Now.....</source>
        <translation>Jetzt sichern.....</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellung</translation>
    </message>
    <message>
        <source>This Option Will Restore Your DataBase</source>
        <translation>Hiermit stellen Sie Ihre Datenbank wieder her</translation>
    </message>
    <message>
        <source>Source DataBase</source>
        <translation>Quell-Datenbank</translation>
    </message>
    <message>
        <source>Restore</source>
        <comment>the command</comment>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Slect destination file</source>
        <translation>Bitte eine Zieldatei wählen</translation>
    </message>
    <message>
        <source>information</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>%1

No backup was made. The address book and any file already at that place are unchanged.</source>
        <translation>%1

Es wurde keine Sicherung angelegt. Das Adressbuch und eine dort bereits vorhandene Datei sind unverändert.</translation>
    </message>
    <message>
        <source>Select Restore File</source>
        <translation>Bitte die wiederherzustellende Datei wählen</translation>
    </message>
    <message>
        <source>%1

Nothing was restored. The address book is unchanged.</source>
        <translation>%1

Es wurde nichts wiederhergestellt. Das Adressbuch ist unverändert.</translation>
    </message>
    <message>
        <source>The address book was restored, but its contacts could not be read again to show them: %1

The restored contacts show once the book can be read.</source>
        <translation>Das Adressbuch wurde wiederhergestellt, aber seine Kontakte konnten nicht erneut gelesen werden, um sie anzuzeigen: %1

Die wiederhergestellten Kontakte erscheinen, sobald das Adressbuch gelesen werden kann.</translation>
    </message>
</context>
<context>
    <name>frm_changedir</name>
    <message>
        <source>Change Directories</source>
        <translation>Ordner wählen</translation>
    </message>
    <message>
        <source>Enter or select a destination directory</source>
        <translation>Zielordner eingeben oder auswählen</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Pfad:</translation>
    </message>
    <message>
        <source>Directories:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <source>Files:</source>
        <translation>Dateien:</translation>
    </message>
    <message>
        <source>Drives:</source>
        <translation>Laufwerke:</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Device unavailable: %1 cannot be read. The folder list stays at %2.</source>
        <translation>Gerät nicht verfügbar: %1 kann nicht gelesen werden. Die Ordnerliste bleibt bei %2.</translation>
    </message>
    <message>
        <source>select the Destination Path</source>
        <translation>Bitte den Zielpfad wählen</translation>
    </message>
    <message>
        <source>information</source>
        <translation>Hinweis</translation>
    </message>
</context>
<context>
    <name>frm_sync</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchronisieren</translation>
    </message>
    <message>
        <source>kept in the secret store</source>
        <translation>im Schlüsselbund gespeichert</translation>
    </message>
    <message>
        <source>&amp;Find address books</source>
        <translation>Adressbücher &amp;suchen</translation>
    </message>
    <message>
        <source>&amp;Sync now</source>
        <translation>&amp;Jetzt synchronisieren</translation>
    </message>
    <message>
        <source>S&amp;ettle conflicts...</source>
        <translation>Konflikte &amp;klären...</translation>
    </message>
    <message>
        <source>Sync at start and every</source>
        <translation>Beim Start synchronisieren und alle</translation>
    </message>
    <message>
        <source> minutes</source>
        <translation> Minuten</translation>
    </message>
    <message>
        <source>Server address:</source>
        <translation>Serveradresse:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Address book:</source>
        <translation>Adressbuch:</translation>
    </message>
    <message>
        <source>%1

Its SHA-256 fingerprint is %2.
Accept this certificate for this server?</source>
        <translation>%1

Sein SHA-256-Fingerabdruck ist %2.
Dieses Zertifikat für diesen Server annehmen?</translation>
    </message>
    <message>
        <source>%1

Go on with this sync?</source>
        <translation>%1

Mit dieser Synchronisierung fortfahren?</translation>
    </message>
    <message>
        <source> Where both sides changed the same field, the server&apos;s version is kept as a second contact: choose the values to keep with &quot;Settle conflicts&quot;.</source>
        <translation> Wo beide Seiten dasselbe Feld geändert haben, ist die Fassung des Servers als zweiter Kontakt erhalten: Wählen Sie mit „Konflikte klären“ die Werte, die bleiben sollen.</translation>
    </message>
    <message>
        <source> The address book was left as it was synced last.</source>
        <translation> Das Adressbuch blieb so, wie es zuletzt synchronisiert wurde.</translation>
    </message>
    <message>
        <source>The address book could not be synced: %1</source>
        <translation>Das Adressbuch konnte nicht synchronisiert werden: %1</translation>
    </message>
    <message>
        <source>The certificate was not accepted; nothing was synced.</source>
        <translation>Das Zertifikat wurde nicht angenommen; es wurde nichts synchronisiert.</translation>
    </message>
    <message numerus="yes">
        <source>%n address book(s) found.</source>
        <translation>
            <numerusform>%n Adressbuch gefunden.</numerusform>
            <numerusform>%n Adressbücher gefunden.</numerusform>
        </translation>
    </message>
    <message>
        <source>Find the address books on the server and choose one first.</source>
        <translation>Suchen Sie zuerst die Adressbücher auf dem Server und wählen Sie eines aus.</translation>
    </message>
    <message>
        <source>Minutes between syncs</source>
        <translation>Minuten zwischen Synchronisierungen</translation>
    </message>
</context>
<context>
    <name>interop</name>
    <message>
        <source>The import was cancelled; the address book is as it was.</source>
        <translation>Der Import wurde abgebrochen; das Adressbuch ist unverändert.</translation>
    </message>
    <message>
        <source>%1 added, %2 changed, %3 skipped.</source>
        <translation>%1 hinzugefügt, %2 geändert, %3 übersprungen.</translation>
    </message>
    <message>
        <source>%1 new, %2 name already stored</source>
        <translation>%1 neu, %2 Name bereits gespeichert</translation>
    </message>
    <message>
        <source>%1 new, %2 names already stored</source>
        <translation>%1 neu, %2 Namen bereits gespeichert</translation>
    </message>
    <message>
        <source>%1 contact written to %2 as %3.</source>
        <translation>%1 Kontakt als %3 nach %2 geschrieben.</translation>
    </message>
    <message>
        <source>%1 contacts written to %2 as %3.</source>
        <translation>%1 Kontakte als %3 nach %2 geschrieben.</translation>
    </message>
</context>
<context>
    <name>report</name>
    <message>
        <source>The pages could not be drawn.</source>
        <translation>Die Seiten konnten nicht gezeichnet werden.</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>Home/ Work/ Mobile Phone</source>
        <translation>Telefon privat/ geschäftl./ mobil</translation>
    </message>
    <message>
        <source>Email id /Web site URL</source>
        <translation>E-Mail /Website</translation>
    </message>
    <message>
        <source>The contact report could not be made: %1
The address book was not changed.</source>
        <translation>Die Kontaktliste konnte nicht erstellt werden: %1
Das Adressbuch wurde nicht geändert.</translation>
    </message>
    <message>
        <source>The report could not be written to %1: %2
No file was written; a file already there was kept.</source>
        <translation>Der Bericht konnte nicht nach %1 geschrieben werden: %2
Es wurde keine Datei geschrieben; eine dort vorhandene Datei blieb erhalten.</translation>
    </message>
</context>
<context>
    <name>report::ReportPreview</name>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>&amp;Export PDF...</source>
        <translation>Als PDF &amp;exportieren...</translation>
    </message>
    <message>
        <source>DataReport1</source>
        <translation>Datenbericht1</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Page %1 of …</source>
        <translation>Seite %1 von …</translation>
    </message>
    <message>
        <source>Writing the PDF...</source>
        <translation>PDF wird geschrieben...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Printing...</source>
        <translation>Wird gedruckt...</translation>
    </message>
    <message>
        <source>The report could not be printed: the printer did not start. Nothing was printed.</source>
        <translation>Der Bericht konnte nicht gedruckt werden: Der Drucker ist nicht angelaufen. Es wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>Export to PDF</source>
        <translation>Als PDF exportieren</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>First page</source>
        <translation>Erste Seite</translation>
    </message>
    <message>
        <source>Previous page</source>
        <translation>Vorige Seite</translation>
    </message>
    <message>
        <source>Next page</source>
        <translation>Nächste Seite</translation>
    </message>
    <message>
        <source>Last page</source>
        <translation>Letzte Seite</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>&amp;Vergrößerung:</translation>
    </message>
</context>
<context>
    <name>store</name>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>It is not an ordinary file.</source>
        <translation>Das ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The connection to the address book is not open.</source>
        <translation>Die Verbindung zum Adressbuch ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The address book is too large to list.</source>
        <translation>Das Adressbuch ist zu groß für die Liste.</translation>
    </message>
    <message>
        <source>The file holds no contact table (%1).</source>
        <translation>Die Datei enthält keine Kontakttabelle (%1).</translation>
    </message>
    <message>
        <source>The contact table has a column named %1, which hides the row ids that tell contacts apart.</source>
        <translation>Die Kontakttabelle hat eine Spalte namens %1, die die Zeilennummern verdeckt, an denen die Kontakte unterschieden werden.</translation>
    </message>
    <message>
        <source>The contact table has no row ids (it is a WITHOUT ROWID table).</source>
        <translation>Die Kontakttabelle hat keine Zeilennummern (sie ist eine WITHOUT-ROWID-Tabelle).</translation>
    </message>
    <message>
        <source>The contact table lacks the column(s) %1.</source>
        <translation>Der Kontakttabelle fehlen die Spalten %1.</translation>
    </message>
    <message>
        <source>The disk is full: the backup %1 could not be written.</source>
        <translation>Der Datenträger ist voll: Die Sicherung %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>There is no permission to write the backup %1 (%2).</source>
        <translation>Es fehlt die Berechtigung, die Sicherung %1 zu schreiben (%2).</translation>
    </message>
    <message>
        <source>The backup %1 could not be written: %2.</source>
        <translation>Die Sicherung %1 konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <source>There is no permission to write in the folder %1 (%2).</source>
        <translation>Es fehlt die Berechtigung, in den Ordner %1 zu schreiben (%2).</translation>
    </message>
    <message>
        <source>The backup could not replace %1: %2.</source>
        <translation>Die Sicherung konnte %1 nicht ersetzen: %2.</translation>
    </message>
    <message>
        <source>The address book could not be replaced: %1.</source>
        <translation>Das Adressbuch konnte nicht ersetzt werden: %1.</translation>
    </message>
    <message>
        <source>The folder could not be made.</source>
        <translation>Der Ordner konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The empty address book %1 could not be copied here: %2</source>
        <translation>Das leere Adressbuch %1 konnte nicht hierher kopiert werden: %2</translation>
    </message>
    <message>
        <source>%1 changed while it was read: another program is still writing it. Try again once it is complete.</source>
        <translation>%1 hat sich beim Lesen geändert: Ein anderes Programm schreibt noch daran. Bitte erneut versuchen, sobald die Datei vollständig ist.</translation>
    </message>
    <message>
        <source>No new book could be made beside the address book: %1.</source>
        <translation>Neben dem Adressbuch konnte kein neues Adressbuch angelegt werden: %1.</translation>
    </message>
    <message>
        <source>The contacts to restore did not pass the check of the whole file: %1</source>
        <translation>Die wiederherzustellenden Kontakte haben die Prüfung der ganzen Datei nicht bestanden: %1</translation>
    </message>
    <message>
        <source>The address book is damaged (%1), so nothing more is written to it.</source>
        <translation>Das Adressbuch ist beschädigt (%1), darum wird nichts mehr hineingeschrieben.</translation>
    </message>
    <message>
        <source>The damaged file could not be kept as %1.</source>
        <translation>Die beschädigte Datei konnte nicht als %1 aufbewahrt werden.</translation>
    </message>
    <message>
        <source>A contact without a name was found; the name choices stop there.</source>
        <translation>Ein Kontakt ohne Namen wurde gefunden; die Namensauswahl endet dort.</translation>
    </message>
</context>
<context>
    <name>store::Field</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Address 1</source>
        <translation>Adresse 1</translation>
    </message>
    <message>
        <source>Address 2</source>
        <translation>Adresse 2</translation>
    </message>
    <message>
        <source>Address2</source>
        <translation>Adresse 2</translation>
    </message>
    <message>
        <source>City</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Bundesland</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>PLZ</translation>
    </message>
    <message>
        <source>Country Code</source>
        <translation>Ländervorwahl</translation>
    </message>
    <message>
        <source>Home Phone</source>
        <translation>Telefon privat</translation>
    </message>
    <message>
        <source>Work Phone</source>
        <translation>Telefon geschäftlich</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobil</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Web Site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Additional Info</source>
        <translation>Weitere Angaben</translation>
    </message>
    <message>
        <source>Updated</source>
        <translation>Geändert</translation>
    </message>
</context>
<context>
    <name>ui</name>
    <message>
        <source>Information</source>
        <translation>Hinweis</translation>
    </message>
</context>
</TS>
