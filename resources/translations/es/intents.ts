<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Start a 1-Minute Break</source>
        <translation>Empezar una pausa de 1 minuto</translation>
    </message>
    <message>
        <source>Start an Eye Break</source>
        <translation>Empezar un descanso visual</translation>
    </message>
    <message>
        <source>Log a Stand-Up</source>
        <translation>Anotar que me he levantado</translation>
    </message>
    <message>
        <source>Pause Vorelo</source>
        <translation>Pausar Vorelo</translation>
    </message>
    <message>
        <source>Resume Vorelo</source>
        <translation>Reanudar Vorelo</translation>
    </message>
    <message>
        <source>Vorelo reminders</source>
        <translation>Recordatorios de Vorelo</translation>
    </message>
    <message>
        <source>For</source>
        <translation>Durante</translation>
    </message>
    <message>
        <source>Pause Vorelo </source>
        <translation>Pausar Vorelo </translation>
    </message>
    <message>
        <source>Pause Length</source>
        <translation>Duración de la pausa</translation>
    </message>
    <message>
        <source>30 minutes</source>
        <translation>30 minutos</translation>
    </message>
    <message>
        <source>1 hour</source>
        <translation>1 hora</translation>
    </message>
    <message>
        <source>2 hours</source>
        <translation>2 horas</translation>
    </message>
    <message>
        <source>Until tomorrow morning</source>
        <translation>Hasta mañana por la mañana</translation>
    </message>
    <message>
        <source>Until I resume</source>
        <translation>Hasta que la reanude</translation>
    </message>
    <message>
        <source>Pause reminders during this Focus</source>
        <translation>Pausar los recordatorios durante No molestar</translation>
    </message>
    <message>
        <source>Pause stand-up reminders and eye breaks while this Focus is on.</source>
        <translation>Pausa los recordatorios para levantarte y los descansos visuales mientras No molestar esté activado.</translation>
    </message>
    <message>
        <source>Reminders paused</source>
        <translation>Recordatorios en pausa</translation>
    </message>
    <message>
        <source>Reminders on</source>
        <translation>Recordatorios activados</translation>
    </message>
    <message>
        <source>Vorelo isn&apos;t running. Open it from Applications and try again.</source>
        <translation>Vorelo no se está ejecutando. Ábrelo desde el menú de aplicaciones y vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>Logged. %lld of %lld today.</source>
        <translation>Anotado. %lld de %lld hoy.</translation>
    </message>
    <message>
        <source>Start a break in ${applicationName}</source>
        <translation>Empezar una pausa en ${applicationName}</translation>
    </message>
    <message>
        <source>Take a ${applicationName} break</source>
        <translation>Hacer una pausa con ${applicationName}</translation>
    </message>
    <message>
        <source>Log a stand-up in ${applicationName}</source>
        <translation>Anotar que me he levantado en ${applicationName}</translation>
    </message>
    <message>
        <source>I stood up in ${applicationName}</source>
        <translation>Me he levantado en ${applicationName}</translation>
    </message>
    <message>
        <source>Pause ${applicationName}</source>
        <translation>Pausar ${applicationName}</translation>
    </message>
    <message>
        <source>Resume ${applicationName}</source>
        <translation>Reanudar ${applicationName}</translation>
    </message>
    <message>
        <source>Start an eye break in ${applicationName}</source>
        <translation>Empezar un descanso visual en ${applicationName}</translation>
    </message>
    <message>
        <source>Start a Break</source>
        <translation>Empezar una pausa</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausar</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Eye Break</source>
        <translation>Descanso visual</translation>
    </message>
    <message>
        <source>The action was cancelled.</source>
        <translation>La acción se ha cancelado.</translation>
    </message>
    <message>
        <source>Unknown pause length &quot;%@&quot;. Use one of: %@.</source>
        <translation>Duración de pausa desconocida «%@». Usa una de estas: %@.</translation>
    </message>
    <message>
        <source>Usage: vorelo [--action ACTION | --focus-filter pause|on | --help]</source>
        <translation>Uso: vorelo [--action ACCIÓN | --focus-filter pause|on | --help]</translation>
    </message>
    <message>
        <source>Without options, Vorelo starts. An action is run by the running Vorelo, which is started when needed.</source>
        <translation>Sin opciones, se abre Vorelo. Las acciones las ejecuta el Vorelo en marcha, que se abre si hace falta.</translation>
    </message>
    <message>
        <source>LENGTH: %@ (default %@)</source>
        <translation>DURACIÓN: %@ (por omisión, %@)</translation>
    </message>
    <message>
        <source>Show this help</source>
        <translation>Mostrar esta ayuda</translation>
    </message>
    <message>
        <source>Unknown action &quot;%@&quot;.</source>
        <translation>Acción desconocida «%@».</translation>
    </message>
    <message>
        <source>Unknown Focus filter setting &quot;%@&quot;: use pause or on.</source>
        <translation>Ajuste del filtro de concentración desconocido «%@»: usa pause u on.</translation>
    </message>
    <message>
        <source>Unexpected argument &quot;%@&quot;.</source>
        <translation>Argumento inesperado «%@».</translation>
    </message>
    <message>
        <source>%@ needs a value.</source>
        <translation>%@ necesita un valor.</translation>
    </message>
    <message>
        <source>Run &quot;vorelo --help&quot; for the list of options.</source>
        <translation>Ejecuta «vorelo --help» para ver las opciones.</translation>
    </message>
    <message>
        <source>Done, but Vorelo could not save it: %@</source>
        <extracomment>The reason why saving failed.</extracomment>
        <translation>Hecho, pero Vorelo no ha podido guardarlo: %@</translation>
    </message>
</context>
</TS>
