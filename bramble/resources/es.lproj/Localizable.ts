<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message>
        <source>More Mac Apps</source>
        <translation>Más apps</translation>
    </message>
    <message>
        <source>More Mac Apps…</source>
        <translation>Más apps…</translation>
    </message>
    <message>
        <source>%@ is made by Pellumi, who also make other small Mac apps.</source>
        <translation>%@ es obra de Pellumi, que también hace otras apps pequeñas.</translation>
    </message>
    <message>
        <source>See all Mac apps on %@</source>
        <translation>Ver todas las apps en %@</translation>
    </message>
    <message>
        <source>Opens %@ in the App Store</source>
        <translation>Abre %@ en tu centro de software</translation>
    </message>
    <message>
        <source>Opens %@ on %@</source>
        <translation>Abre %@ en %@</translation>
    </message>
    <message>
        <source>Opens %@ in your browser</source>
        <translation>Abre %@ en tu navegador</translation>
    </message>
    <message>
        <source>App Store apps open in the App Store; the others open on %@.</source>
        <translation>Las apps del centro de software se abren allí; las demás, en %@.</translation>
    </message>
    <message>
        <source>Each one opens in the App Store.</source>
        <translation>Cada una se abre en tu centro de software.</translation>
    </message>
</context>
</TS>
