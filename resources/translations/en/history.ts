<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English wording for Linux of texts whose keys name places of another desktop, and the plural
     forms of texts with a count. Only such texts are listed here; every other English text is its
     own key. -->
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message numerus="yes">
        <source>Export the last %lld days as a CSV file</source>
        <translation>
            <numerusform>Export the last %lld day as a CSV file</numerusform>
            <numerusform>Export the last %lld days as a CSV file</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Export the last %lld days as CSV</source>
        <translation>
            <numerusform>Export the last %lld day as CSV</numerusform>
            <numerusform>Export the last %lld days as CSV</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>No breaks recorded in the last %lld days yet.</source>
        <translation>
            <numerusform>No breaks recorded in the last %lld day yet.</numerusform>
            <numerusform>No breaks recorded in the last %lld days yet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>goal met %lld of %lld days</source>
        <extracomment>The form follows the second count, the days with breaks.</extracomment>
        <translation>
            <numerusform>goal met %lld of %lld day</numerusform>
            <numerusform>goal met %lld of %lld days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%lld eye breaks</source>
        <translation>
            <numerusform>%lld eye break</numerusform>
            <numerusform>%lld eye breaks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Vorelo history (last %lld days).csv</source>
        <translation>
            <numerusform>Vorelo history (last %lld day).csv</numerusform>
            <numerusform>Vorelo history (last %lld days).csv</numerusform>
        </translation>
    </message>
</context>
</TS>
