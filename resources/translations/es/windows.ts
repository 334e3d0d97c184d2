<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Step %lld of %lld</source>
        <extracomment>The guided break's step counter: current step, number of steps.</extracomment>
        <translation>Paso %lld de %lld</translation>
    </message>
    <message>
        <source>End break</source>
        <translation>Terminar pausa</translation>
    </message>
    <message>
        <source>Next step</source>
        <translation>Siguiente paso</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Gentle movement only. Stop if anything hurts.</source>
        <translation>Solo movimientos suaves. Para si algo te duele.</translation>
    </message>
    <message>
        <source>Time for a break</source>
        <translation>Hora de una pausa</translation>
    </message>
    <message>
        <source>Start 1-minute break</source>
        <translation>Empezar pausa de 1 minuto</translation>
    </message>
    <message>
        <source>Skip for now (Esc)</source>
        <translation>Saltar por ahora (Esc)</translation>
    </message>
    <message>
        <source>Eye break</source>
        <extracomment>Title of the small eye-break panel.</extracomment>
        <translation>Pausa visual</translation>
    </message>
    <message>
        <source>Rest your eyes</source>
        <translation>Descansa la vista</translation>
    </message>
    <message>
        <source>Look at something about 20 feet (6 m) away until the timer ends.</source>
        <translation>Mira algo a unos 6 m de distancia hasta que termine el temporizador.</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Saltar</translation>
    </message>
    <message numerus="yes">
        <source>Eye break, %lld seconds left</source>
        <extracomment>Accessibility label of the eye-break countdown.</extracomment>
        <translation>
            <numerusform>Pausa visual, queda %lld segundo</numerusform>
            <numerusform>Pausa visual, quedan %lld segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>Welcome to Vorelo</source>
        <extracomment>Title of the first-run setup window.</extracomment>
        <translation>Te damos la bienvenida a Vorelo</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Step %lld of 3</source>
        <translation>Paso %lld de 3</translation>
    </message>
    <message>
        <source>Move more without thinking about it</source>
        <translation>Muévete más sin tener que pensarlo</translation>
    </message>
    <message>
        <source>Vorelo lives in your menu bar and reminds you to get up, with a one-minute guided break when you want one.</source>
        <translation>Vorelo vive en la bandeja del sistema y te recuerda que te levantes, con una pausa guiada de un minuto cuando la quieras.</translation>
    </message>
    <message>
        <source>Remind me every</source>
        <extracomment>Followed by a duration picker.</extracomment>
        <translation>Recordármelo cada</translation>
    </message>
    <message>
        <source>Eye breaks: every 20 minutes, look far away for 20 seconds</source>
        <translation>Pausas visuales: cada 20 minutos, mira a lo lejos durante 20 segundos</translation>
    </message>
    <message>
        <source>You can change all of this later in Settings.</source>
        <translation>Puedes cambiar todo esto más tarde en Ajustes.</translation>
    </message>
    <message>
        <source>When should it remind you?</source>
        <translation>¿Cuándo quieres que te lo recuerde?</translation>
    </message>
    <message>
        <source>Open Vorelo when you log in</source>
        <translation>Abrir Vorelo al iniciar sesión</translation>
    </message>
    <message>
        <source>Time away from the keyboard, sleep and locking the screen count as breaks, so you're never reminded right after getting back.</source>
        <translation>El tiempo lejos del teclado, el reposo y el bloqueo de pantalla cuentan como pausas, así que nunca recibirás un recordatorio nada más volver.</translation>
    </message>
    <message>
        <source>It never interrupts a meeting</source>
        <translation>Nunca interrumpe una reunión</translation>
    </message>
    <message>
        <source>A reminder that comes due while you're busy waits, then shows up right after.</source>
        <translation>Un recordatorio que llega mientras estás ocupado espera y aparece justo después.</translation>
    </message>
    <message>
        <source>Wait while the camera or microphone is on, or something is full screen</source>
        <translation>Esperar mientras la cámara o el micrófono estén activos, o haya algo en pantalla completa</translation>
    </message>
    <message>
        <source>Also wait during calendar events (asks for calendar access)</source>
        <translation>Esperar también durante los eventos del calendario (pide acceso al calendario)</translation>
    </message>
    <message>
        <source>Reminders arrive as notifications with Start 1-min break, I stood up and Snooze buttons.</source>
        <translation>Los recordatorios llegan como notificaciones con los botones Empezar pausa de 1 min, Ya me levanté y Posponer.</translation>
    </message>
    <message>
        <source>Allow notifications</source>
        <translation>Permitir notificaciones</translation>
    </message>
    <message>
        <source>Notifications are off, so reminders will appear as a small floating panel instead. You can turn them on any time in System Settings › Notifications.</source>
        <translation>Las notificaciones están desactivadas, así que los recordatorios aparecerán en un pequeño panel flotante. En cuanto funcione un servicio de notificaciones que muestre botones (la mayoría de los escritorios tienen uno) y permita las notificaciones de Vorelo, los recordatorios llegarán como notificaciones.</translation>
    </message>
    <message>
        <source>Notifications are on</source>
        <translation>Las notificaciones están activadas</translation>
    </message>
    <message>
        <source>Decrease</source>
        <extracomment>Accessibility name of a stepper's − button.</extracomment>
        <translation>Disminuir</translation>
    </message>
    <message>
        <source>Increase</source>
        <extracomment>Accessibility name of a stepper's + button.</extracomment>
        <translation>Aumentar</translation>
    </message>
    <message>
        <source>Break finished</source>
        <extracomment>Said to screen-reader users when a guided break runs to its end and its panel closes.</extracomment>
        <translation>Pausa terminada</translation>
    </message>
    <message>
        <source>Eye break finished</source>
        <extracomment>Said to screen-reader users when an eye break runs to its end and its panel closes.</extracomment>
        <translation>Pausa visual terminada</translation>
    </message>
</context>
</TS>
