<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English wording for Linux of texts whose keys name places of another desktop, and the plural
     forms of texts with a count. Only such texts are listed here; every other English text is its
     own key. -->
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message numerus="yes">
        <source>%lld of %lld breaks today</source>
        <extracomment>The form follows the second count, the daily goal.</extracomment>
        <translation>
            <numerusform>%lld of %lld break today</numerusform>
            <numerusform>%lld of %lld breaks today</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld-day streak</source>
        <translation>
            <numerusform>%lld-day streak</numerusform>
            <numerusform>%lld-day streak</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>🔥 %lld-day streak</source>
        <translation>
            <numerusform>🔥 %lld-day streak</numerusform>
            <numerusform>🔥 %lld-day streak</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld of %lld eye breaks</source>
        <extracomment>The form follows the second count, the daily eye-break goal.</extracomment>
        <translation>
            <numerusform>%lld of %lld eye break</numerusform>
            <numerusform>%lld of %lld eye breaks</numerusform>
        </translation>
    </message>
</context>
</TS>
