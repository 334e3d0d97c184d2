<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English wording for Linux of texts whose keys name places of another desktop, and the plural
     forms of texts with a count. Only such texts are listed here; every other English text is its
     own key. -->
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message>
        <source>Paused by your Focus</source>
        <translation>Paused by Do Not Disturb</translation>
    </message>
    <message numerus="yes">
        <source>You've been sitting for %lld minutes. Stand, stretch, walk for a minute.</source>
        <translation>
            <numerusform>You've been sitting for %lld minute. Stand, stretch, walk for a minute.</numerusform>
            <numerusform>You've been sitting for %lld minutes. Stand, stretch, walk for a minute.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>You've been sitting for %lld minutes. Time to stand for %lld.</source>
        <extracomment>The form follows the first count, the minutes sitting.</extracomment>
        <translation>
            <numerusform>You've been sitting for %lld minute. Time to stand for %lld.</numerusform>
            <numerusform>You've been sitting for %lld minutes. Time to stand for %lld.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>You've been standing for %lld minutes. Time to sit for a while.</source>
        <translation>
            <numerusform>You've been standing for %lld minute. Time to sit for a while.</numerusform>
            <numerusform>You've been standing for %lld minutes. Time to sit for a while.</numerusform>
        </translation>
    </message>
</context>
</TS>
