<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Software Update</source>
        <translation>Actualización de software</translation>
    </message>
    <message>
        <source>A new version of %@ is available!</source>
        <extracomment>The application's name.</extracomment>
        <translation>¡Hay una nueva versión de %@!</translation>
    </message>
    <message>
        <source>%@ %@ is now available—you have %@. Would you like to download it now?</source>
        <extracomment>Application name, new version, installed version.</extracomment>
        <translation>%@ %@ ya está disponible; tienes la %@. ¿Quieres descargarla ahora?</translation>
    </message>
    <message>
        <source>%@ %@ has been downloaded and is ready to use. Would you like to install it now?</source>
        <extracomment>Application name, new version.</extracomment>
        <translation>%@ %@ ya está descargada y lista. ¿Quieres instalarla ahora?</translation>
    </message>
    <message>
        <source>%@ %@ is ready to install. Would you like to restart %@ now to use it?</source>
        <extracomment>Application name, new version, application name.</extracomment>
        <translation>%@ %@ está lista para instalarse. ¿Quieres reiniciar %@ ahora para usarla?</translation>
    </message>
    <message>
        <source>%@ %@ is now available—you have %@. Its page on the web tells you more.</source>
        <extracomment>Application name, new version, installed version.</extracomment>
        <translation>%@ %@ ya está disponible; tienes la %@. Su página web te cuenta más.</translation>
    </message>
    <message>
        <source>This is an important update.</source>
        <translation>Es una actualización importante.</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Notas de la versión:</translation>
    </message>
    <message>
        <source>Loading release notes…</source>
        <translation>Cargando las notas de la versión…</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Omitir esta versión</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Recordármelo más tarde</translation>
    </message>
    <message>
        <source>Install Update</source>
        <translation>Instalar actualización</translation>
    </message>
    <message>
        <source>Learn More…</source>
        <translation>Más información…</translation>
    </message>
    <message>
        <source>Install and Relaunch</source>
        <translation>Instalar y reiniciar</translation>
    </message>
    <message>
        <source>Install on Quit</source>
        <translation>Instalar al salir</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Buscando actualizaciones…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Descargando la actualización…</translation>
    </message>
    <message>
        <source>%@ of %@</source>
        <extracomment>Bytes downloaded so far, size of the download (for example "1.2 MB of 30 MB").</extracomment>
        <translation>%@ de %@</translation>
    </message>
    <message>
        <source>Preparing to install…</source>
        <translation>Preparando la instalación…</translation>
    </message>
    <message>
        <source>Ready to Install</source>
        <translation>Lista para instalar</translation>
    </message>
    <message>
        <source>Install %@ %@ now and %@ restarts, or it is installed the next time you quit %@.</source>
        <extracomment>Application name, new version, application name, application name.</extracomment>
        <translation>Instala %@ %@ ahora y %@ se reiniciará, o se instalará la próxima vez que salgas de %@.</translation>
    </message>
    <message>
        <source>Installing update…</source>
        <translation>Instalando la actualización…</translation>
    </message>
    <message>
        <source>You’re up to date!</source>
        <translation>¡Estás al día!</translation>
    </message>
    <message>
        <source>Update Error!</source>
        <translation>¡Error de actualización!</translation>
    </message>
    <message>
        <extracomment>Heading over the note that this copy is updated by the package manager that installed it.</extracomment>
        <source>Updated by your package manager</source>
        <translation>Se actualiza con tu gestor de paquetes</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Update Installed</source>
        <translation>Actualización instalada</translation>
    </message>
    <message>
        <source>%@ %@ is installed. Quit %@ and open it again to start using it.</source>
        <extracomment>Application name, new version, application name.</extracomment>
        <translation>%@ %@ está instalada. Sal de %@ y vuelve a abrirla para empezar a usarla.</translation>
    </message>
    <message>
        <source>Check for updates automatically?</source>
        <translation>¿Buscar actualizaciones automáticamente?</translation>
    </message>
    <message>
        <source>Should %@ check for updates once a day on its own? You can always check from its settings.</source>
        <extracomment>The application's name.</extracomment>
        <translation>¿Debe %@ buscar actualizaciones una vez al día por su cuenta? Siempre puedes buscarlas desde sus ajustes.</translation>
    </message>
    <message>
        <source>Don’t Check</source>
        <translation>No buscar</translation>
    </message>
    <message>
        <source>Check Automatically</source>
        <translation>Buscar automáticamente</translation>
    </message>
    <message>
        <source>%@ couldn’t reach its update server. Check your internet connection and try again.</source>
        <extracomment>The application's name.</extracomment>
        <translation>%@ no ha podido contactar con su servidor de actualizaciones. Comprueba tu conexión a internet y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>The update information from the server could not be read. Try again later.</source>
        <translation>No se ha podido leer la información de actualizaciones del servidor. Vuelve a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>%@ was updated while it was running. Restart %@, then check for updates again.</source>
        <extracomment>The application's name, twice.</extracomment>
        <translation>%@ se actualizó mientras estaba abierto. Reinicia %@ y vuelve a buscar actualizaciones.</translation>
    </message>
    <message>
        <source>%@ %@ is currently the newest version available.</source>
        <extracomment>Application name, installed version.</extracomment>
        <translation>%@ %@ es la versión más reciente disponible.</translation>
    </message>
    <message>
        <source>The release notes could not be loaded.</source>
        <translation>No se han podido cargar las notas de la versión.</translation>
    </message>
    <message>
        <source>%@ is not running from an installed copy, so it cannot update itself.</source>
        <extracomment>The application's name.</extracomment>
        <translation>%@ no se está ejecutando desde una copia instalada, así que no puede actualizarse.</translation>
    </message>
    <message>
        <source>%@ is installed in %@, where you cannot make changes. Update it with the package manager that installed it.</source>
        <extracomment>Application name, the installation folder.</extracomment>
        <translation>%@ está instalada en %@, donde no puedes hacer cambios. Actualízala con el gestor de paquetes que la instaló.</translation>
    </message>
    <message>
        <source>The update could not be saved on this computer.</source>
        <translation>No se ha podido guardar la actualización en este equipo.</translation>
    </message>
    <message>
        <source>The update could not be downloaded. Check your internet connection and try again.</source>
        <translation>No se ha podido descargar la actualización. Comprueba tu conexión a internet y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>The update could not be installed. You keep the version you have.</source>
        <translation>No se ha podido instalar la actualización. Conservas la versión que tienes.</translation>
    </message>
    <message>
        <source>The update is not signed by the maker of %@, so it was not installed.</source>
        <extracomment>The application's name.</extracomment>
        <translation>La actualización no está firmada por el creador de %@, así que no se ha instalado.</translation>
    </message>
    <message>
        <source>The update is damaged and could not be installed. Try again later.</source>
        <translation>La actualización está dañada y no se ha podido instalar. Vuelve a intentarlo más tarde.</translation>
    </message>
    <message>
        <source>This copy of %@ does not update itself: updates come from the package manager that installed it.</source>
        <extracomment>The application's name.</extracomment>
        <translation>Esta copia de %@ no se actualiza sola: las actualizaciones llegan con el gestor de paquetes que la instaló.</translation>
    </message>
</context>
</TS>
