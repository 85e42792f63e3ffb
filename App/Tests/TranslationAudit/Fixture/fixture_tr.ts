<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>Fixture</name>
    <message>
        <source>Translated</source>
        <translation>Çevrildi</translation>
    </message>
    <message numerus="yes">
        <source>%n files</source>
        <translation>
            <numerusform>%n dosya</numerusform>
        </translation>
    </message>
    <message>
        <source>Changed in the source since</source>
        <translation>Kaynakta o zamandan beri değişti</translation>
    </message>
</context>
</TS>
