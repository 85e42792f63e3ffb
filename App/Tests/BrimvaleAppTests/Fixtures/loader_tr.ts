<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>TranslationLoaderTests</name>
    <message>
        <source>Open at login</source>
        <translation>Oturum açılınca başlat</translation>
    </message>
</context>
</TS>
