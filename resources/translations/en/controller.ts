<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English wording for Linux of texts whose keys name places of another desktop. Only such
     texts are listed here; every other English text is its own key. -->
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message>
        <source>Paused by your Focus</source>
        <translation>Paused by Do Not Disturb</translation>
    </message>
</context>
</TS>
