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
        <source>%lld</source>
        <extracomment>Seconds left in the middle of a countdown ring.</extracomment>
        <translation>%lld</translation>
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
        <source>I stood up</source>
        <translation>Ya me levanté</translation>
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
    <message>
        <source>Eye break, %lld seconds left</source>
        <extracomment>Accessibility label of the eye-break countdown.</extracomment>
        <translation>Pausa visual, quedan %lld segundos</translation>
    </message>
</context>
</TS>
