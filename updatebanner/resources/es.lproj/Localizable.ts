<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Localizable</name>
    <message>
        <source>%@ %@ is available</source>
        <translation>%@ %@ está disponible</translation>
    </message>
    <message>
        <source>You have version %@.</source>
        <translation>Tienes la versión %@.</translation>
    </message>
    <message>
        <source>Version %@</source>
        <translation>Versión %@</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>What’s New</source>
        <translation>Novedades</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Omitir esta versión</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Más tarde</translation>
    </message>
    <message>
        <source>Install</source>
        <translation>Instalar</translation>
    </message>
    <message>
        <source>Restart to Update</source>
        <translation>Reiniciar para actualizar</translation>
    </message>
    <message>
        <source>Shows what changed in version %@.</source>
        <translation>Muestra qué cambió en la versión %@.</translation>
    </message>
    <message>
        <source>Won’t offer version %@ again. Later versions still show here.</source>
        <translation>No volverá a ofrecer la versión %@. Las versiones posteriores seguirán apareciendo aquí.</translation>
    </message>
    <message>
        <source>Hides this until the next check.</source>
        <translation>Oculta esto hasta la próxima comprobación.</translation>
    </message>
    <message>
        <source>Downloads the update, then restarts %@.</source>
        <translation>Descarga la actualización y después reinicia %@.</translation>
    </message>
    <message>
        <source>What’s New in %@ %@</source>
        <translation>Novedades de %@ %@</translation>
    </message>
    <message>
        <source>Open Release Notes</source>
        <translation>Abrir las notas de la versión</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>%@ %@ is available. The update bar is at the top of the window.</source>
        <translation>%@ %@ está disponible. La barra de actualización está en la parte superior de la ventana.</translation>
    </message>
</context>
</TS>
