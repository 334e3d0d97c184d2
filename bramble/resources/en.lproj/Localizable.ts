<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- The package's English wording where its keys name places of another desktop: the software
     centre stands in for the App Store, and the maker's apps are not only for one platform. -->
<context>
    <name>Localizable</name>
    <message>
        <source>More Mac Apps</source>
        <translation>More Apps</translation>
    </message>
    <message>
        <source>More Mac Apps…</source>
        <translation>More Apps…</translation>
    </message>
    <message>
        <source>%@ is made by Pellumi, who also make other small Mac apps.</source>
        <translation>%@ is made by Pellumi, who also make other small apps.</translation>
    </message>
    <message>
        <source>See all Mac apps on %@</source>
        <translation>See all apps on %@</translation>
    </message>
    <message>
        <source>Opens %@ in the App Store</source>
        <translation>Opens %@ in your software centre</translation>
    </message>
    <message>
        <source>Opens %@ on %@</source>
        <translation>Opens %@ on %@</translation>
    </message>
    <message>
        <source>Opens %@ in your browser</source>
        <translation>Opens %@ in your browser</translation>
    </message>
    <message>
        <source>App Store apps open in the App Store; the others open on %@.</source>
        <translation>Software centre apps open in your software centre; the others open on %@.</translation>
    </message>
    <message>
        <source>Each one opens in the App Store.</source>
        <translation>Each one opens in your software centre.</translation>
    </message>
</context>
</TS>
