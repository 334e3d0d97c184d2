<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message numerus="yes">
        <source>You've been sitting for %lld minutes. Stand, stretch, walk for a minute.</source>
        <translation>
            <numerusform>Llevas %lld minuto sentado. Levántate, estírate y camina un minuto.</numerusform>
            <numerusform>Llevas %lld minutos sentado. Levántate, estírate y camina un minuto.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>You've been sitting for %lld minutes. Time to stand for %lld.</source>
        <extracomment>The form follows the first count, the minutes sitting.</extracomment>
        <translation>
            <numerusform>Llevas %lld minuto sentado. Es hora de estar de pie durante %lld.</numerusform>
            <numerusform>Llevas %lld minutos sentado. Es hora de estar de pie durante %lld.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>You've been standing for %lld minutes. Time to sit for a while.</source>
        <translation>
            <numerusform>Llevas %lld minuto de pie. Es hora de sentarte un rato.</numerusform>
            <numerusform>Llevas %lld minutos de pie. Es hora de sentarte un rato.</numerusform>
        </translation>
    </message>
    <message>
        <source>Time to stand up 🧍</source>
        <translation>Hora de levantarse 🧍</translation>
    </message>
    <message>
        <source>Time to stand 🧍</source>
        <translation>Hora de ponerse de pie 🧍</translation>
    </message>
    <message>
        <source>Time to sit 🪑</source>
        <translation>Hora de sentarse 🪑</translation>
    </message>
    <message>
        <source>Time to stand up</source>
        <translation>Hora de levantarse</translation>
    </message>
    <message>
        <source>Time to sit</source>
        <translation>Hora de sentarse</translation>
    </message>
    <message>
        <source>1-min break</source>
        <translation>Pausa de 1 min</translation>
    </message>
    <message>
        <source>I stood up</source>
        <translation>Ya me levanté</translation>
    </message>
    <message>
        <source>Snooze</source>
        <translation>Posponer</translation>
    </message>
    <message>
        <source>I'm sitting</source>
        <translation>Estoy sentado</translation>
    </message>
    <message>
        <source>Start 1-min break</source>
        <translation>Empezar pausa de 1 min</translation>
    </message>
    <message>
        <source>Snooze %@</source>
        <translation>Posponer %@</translation>
    </message>
    <message>
        <source>Paused by your Focus</source>
        <translation>En pausa por No molestar</translation>
    </message>
    <message>
        <source>Paused until you resume</source>
        <translation>En pausa hasta que reanudes</translation>
    </message>
    <message>
        <source>Paused until %@</source>
        <translation>En pausa hasta %@</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Vorelo cannot save your changes</source>
        <translation>Vorelo no puede guardar tus cambios</translation>
    </message>
    <message>
        <source>%@ Your changes are kept while Vorelo runs and saved as soon as this is fixed.</source>
        <extracomment>The reason why saving failed, then this sentence.</extracomment>
        <translation>%@ Tus cambios se conservan mientras Vorelo esté abierto y se guardarán en cuanto se solucione.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
</TS>
