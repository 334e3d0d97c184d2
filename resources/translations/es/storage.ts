<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Cannot write %@: %@.</source>
        <extracomment>A file path, then the system's reason.</extracomment>
        <translation>No se puede escribir %@: %@.</translation>
    </message>
    <message>
        <source>%@ is not a regular file; Vorelo leaves it as it is.</source>
        <translation>%@ no es un archivo normal; Vorelo lo deja como está.</translation>
    </message>
    <message>
        <source>%@ is larger than %lld MB; Vorelo leaves it as it is.</source>
        <translation>%@ ocupa más de %lld MB; Vorelo lo deja como está.</translation>
    </message>
    <message>
        <source>%@ cannot be read (%@); Vorelo does not write over it.</source>
        <translation>No se puede leer %@ (%@); Vorelo no lo sobrescribe.</translation>
    </message>
    <message>
        <source>%@ is damaged and could not be moved aside; Vorelo does not write over it.</source>
        <translation>%@ está dañado y no se ha podido apartar; Vorelo no lo sobrescribe.</translation>
    </message>
    <message>
        <source>The data for %@ would be larger than %lld MB.</source>
        <translation>Los datos para %@ ocuparían más de %lld MB.</translation>
    </message>
</context>
</TS>
