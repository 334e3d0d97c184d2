<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Vorelo reminders off</source>
        <translation>Recordatorios de Vorelo desactivados</translation>
    </message>
    <message>
        <source>Vorelo paused</source>
        <translation>Vorelo en pausa</translation>
    </message>
    <message>
        <source>Vorelo reminders on</source>
        <translation>Recordatorios de Vorelo activados</translation>
    </message>
    <message>
        <source>%lld/%lld</source>
        <translation>%lld/%lld</translation>
    </message>
    <message>
        <source>Off. Turn on to get reminded.</source>
        <translation>Desactivado. Actívalo para recibir recordatorios.</translation>
    </message>
    <message>
        <source>For 30 minutes</source>
        <translation>Durante 30 minutos</translation>
    </message>
    <message>
        <source>For 1 hour</source>
        <translation>Durante 1 hora</translation>
    </message>
    <message>
        <source>For 2 hours</source>
        <translation>Durante 2 horas</translation>
    </message>
    <message>
        <source>%@. Your reminder will wait until you're done.</source>
        <translation>%@. Tu recordatorio esperará a que termines.</translation>
    </message>
    <message>
        <source>Standing · time to sit in</source>
        <translation>De pie · a sentarse en</translation>
    </message>
    <message>
        <source>Sitting · time to stand in</source>
        <translation>Sentado · a levantarse en</translation>
    </message>
    <message>
        <source>Next reminder in</source>
        <translation>Próximo recordatorio en</translation>
    </message>
    <message>
        <source>Paused outside work hours</source>
        <translation>En pausa fuera del horario laboral</translation>
    </message>
    <message>
        <source>Paused while you're away</source>
        <translation>En pausa mientras no estás</translation>
    </message>
    <message>
        <source>I'm standing</source>
        <translation>Estoy de pie</translation>
    </message>
    <message>
        <source>%lld more to reach today's goal</source>
        <translation>%lld más para alcanzar el objetivo de hoy</translation>
    </message>
    <message>
        <source>Goal reached today 🎉</source>
        <translation>Objetivo de hoy alcanzado 🎉</translation>
    </message>
    <message>
        <source>Reach your goal to start a streak</source>
        <translation>Alcanza tu objetivo para empezar una racha</translation>
    </message>
    <message>
        <source>Standing today: %@</source>
        <translation>De pie hoy: %@</translation>
    </message>
    <message>
        <source>👀 Eye breaks today: %lld/%lld</source>
        <translation>👀 Descansos visuales hoy: %lld/%lld</translation>
    </message>
    <message>
        <source>Standing desk mode</source>
        <translation>Modo escritorio de pie</translation>
    </message>
    <message>
        <source>Sit for</source>
        <translation>Sentado durante</translation>
    </message>
    <message>
        <source>Then stand for</source>
        <translation>Luego de pie durante</translation>
    </message>
    <message>
        <source>Remind every</source>
        <translation>Recordar cada</translation>
    </message>
    <message numerus="yes">
        <source>Daily goal: %lld breaks</source>
        <translation>
            <numerusform>Objetivo diario: %lld pausa</numerusform>
            <numerusform>Objetivo diario: %lld pausas</numerusform>
        </translation>
    </message>
    <message>
        <source>Eye breaks (20-20-20)</source>
        <translation>Descansos visuales (20-20-20)</translation>
    </message>
    <message>
        <source>Every 20 minutes, a small panel asks you to look at something about 20 feet (6 m) away for 20 seconds</source>
        <translation>Cada 20 minutos, un pequeño panel te pide que mires algo a unos 6 m de distancia durante 20 segundos</translation>
    </message>
    <message>
        <source>Every</source>
        <translation>Cada</translation>
    </message>
    <message>
        <source>Eye goal: %lld a day</source>
        <translation>Objetivo visual: %lld al día</translation>
    </message>
    <message>
        <source>Try an eye break</source>
        <translation>Probar un descanso visual</translation>
    </message>
    <message>
        <source>Wait during calls and full-screen</source>
        <translation>Esperar durante llamadas y pantalla completa</translation>
    </message>
    <message>
        <source>Holds reminders while your camera or microphone is on, or while presenting or watching full screen</source>
        <translation>Retiene los recordatorios mientras la cámara o el micrófono están encendidos, o mientras presentas o ves algo a pantalla completa</translation>
    </message>
    <message>
        <source>Wait during calendar events</source>
        <translation>Esperar durante eventos del calendario</translation>
    </message>
    <message>
        <source>Full-screen break after ignoring</source>
        <translation>Pausa a pantalla completa tras ignorar</translation>
    </message>
    <message numerus="yes">
        <source>After %lld ignored reminders</source>
        <translation>
            <numerusform>Tras %lld recordatorio ignorado</numerusform>
            <numerusform>Tras %lld recordatorios ignorados</numerusform>
        </translation>
    </message>
    <message>
        <source>Preview the break screen</source>
        <translation>Ver la pantalla de pausa</translation>
    </message>
    <message>
        <source>Only during work hours</source>
        <translation>Solo en horario laboral</translation>
    </message>
    <message>
        <source>From</source>
        <translation>De</translation>
    </message>
    <message>
        <source>to</source>
        <translation>a</translation>
    </message>
    <message>
        <source>Weekdays only</source>
        <translation>Solo entre semana</translation>
    </message>
    <message>
        <source>Menu bar shows</source>
        <translation>El icono de la bandeja muestra</translation>
    </message>
    <message>
        <source>Minutes left</source>
        <translation>Minutos restantes</translation>
    </message>
    <message>
        <source>Progress ring</source>
        <translation>Anillo de progreso</translation>
    </message>
    <message>
        <source>Icon only</source>
        <translation>Solo el icono</translation>
    </message>
    <message>
        <source>Open at login</source>
        <translation>Abrir al iniciar sesión</translation>
    </message>
    <message>
        <source>Notifications are off for Vorelo, so reminders appear as a small floating panel instead. You can turn notifications on in System Settings › Notifications.</source>
        <translation>Las notificaciones de Vorelo están desactivadas, así que los recordatorios aparecen en un pequeño panel flotante. En cuanto funcione un servicio de notificaciones que muestre botones (la mayoría de los escritorios tienen uno) y permita las notificaciones de Vorelo, los recordatorios llegarán como notificaciones.</translation>
    </message>
    <message numerus="yes">
        <source>Being away from the keyboard for %lld+ minutes, sleep or locking counts as a break.</source>
        <translation>
            <numerusform>Alejarte del teclado %lld minuto o más, la suspensión o el bloqueo cuentan como pausa.</numerusform>
            <numerusform>Alejarte del teclado %lld minutos o más, la suspensión o el bloqueo cuentan como pausa.</numerusform>
        </translation>
    </message>
    <message>
        <source>Shortcuts can start a break or pause Vorelo, and a Focus can pause it: System Settings › Focus › Focus Filters › Vorelo.</source>
        <translation>Las acciones del lanzador de Vorelo y la orden vorelo --action pueden empezar una pausa o pausar Vorelo, y No molestar puede pausarlo: %@.</translation>
    </message>
    <message>
        <source>Run first-time setup again</source>
        <translation>Repetir la configuración inicial</translation>
    </message>
    <message>
        <source>Help and support…</source>
        <translation>Ayuda y soporte…</translation>
    </message>
    <message>
        <source>Opens the Vorelo support page in your browser</source>
        <translation>Abre la página de soporte de Vorelo en tu navegador</translation>
    </message>
    <message>
        <source>About Vorelo</source>
        <translation>Acerca de Vorelo</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Hoy</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Test reminder</source>
        <translation>Probar recordatorio</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Open Vorelo</source>
        <extracomment>The tray item's menu, where a panel shows one on a right click: opens Vorelo's panel.</extracomment>
        <translation>Abrir Vorelo</translation>
    </message>
    <message>
        <source>Version %@</source>
        <translation>Versión %@</translation>
    </message>
    <message>
        <source>Do Not Disturb filter</source>
        <translation>filtro de No molestar</translation>
    </message>
    <message>
        <source>Vorelo reminders</source>
        <extracomment>Accessibility name of the switch that turns reminders on and off.</extracomment>
        <translation>Recordatorios de Vorelo</translation>
    </message>
</context>
</TS>
