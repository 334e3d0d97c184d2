<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Vorelo Today</source>
        <extracomment>The widget's name in the widget gallery and the desktop window title.</extracomment>
        <translation>Vorelo Hoy</translation>
    </message>
    <message>
        <source>Today's breaks, your streak and the time to your next break.</source>
        <translation>Las pausas de hoy, tu racha y el tiempo hasta tu próxima pausa.</translation>
    </message>
    <message>
        <source>%lld</source>
        <extracomment>Today's breaks in the middle of the ring.</extracomment>
        <translation>%lld</translation>
    </message>
    <message>
        <source>of %lld</source>
        <extracomment>Under the breaks in the ring: the daily goal.</extracomment>
        <translation>de %lld</translation>
    </message>
    <message numerus="yes">
        <source>%lld of %lld breaks today</source>
        <extracomment>Spoken label of the ring. The form follows the second count, the daily goal.</extracomment>
        <translation>
            <numerusform>%lld de %lld pausa hoy</numerusform>
            <numerusform>%lld de %lld pausas hoy</numerusform>
        </translation>
    </message>
    <message>
        <source>🔥%lld</source>
        <extracomment>Streak badge of the small widget: days in a row.</extracomment>
        <translation>🔥%lld</translation>
    </message>
    <message numerus="yes">
        <source>%lld-day streak</source>
        <extracomment>Spoken label of the streak badge.</extracomment>
        <translation>
            <numerusform>Racha de %lld día</numerusform>
            <numerusform>Racha de %lld días</numerusform>
        </translation>
    </message>
    <message>
        <source>%lld more for today's goal</source>
        <translation>%lld más para la meta de hoy</translation>
    </message>
    <message>
        <source>Goal reached today</source>
        <translation>Meta de hoy cumplida</translation>
    </message>
    <message>
        <source>No streak yet</source>
        <translation>Aún sin racha</translation>
    </message>
    <message numerus="yes">
        <source>🔥 %lld-day streak</source>
        <translation>
            <numerusform>🔥 Racha de %lld día</numerusform>
            <numerusform>🔥 Racha de %lld días</numerusform>
        </translation>
    </message>
    <message>
        <source>👀 %lld/%lld</source>
        <extracomment>Eye breaks done today / the daily eye-break goal.</extracomment>
        <translation>👀 %lld/%lld</translation>
    </message>
    <message numerus="yes">
        <source>%lld of %lld eye breaks</source>
        <extracomment>Spoken label of the eye-break count. The form follows the second count, the daily eye-break goal.</extracomment>
        <translation>
            <numerusform>%lld de %lld descanso visual</numerusform>
            <numerusform>%lld de %lld descansos visuales</numerusform>
        </translation>
    </message>
    <message>
        <source>Next break in</source>
        <extracomment>Caption over a countdown such as 12:34.</extracomment>
        <translation>Próxima pausa en</translation>
    </message>
    <message>
        <source>Time to stand in</source>
        <extracomment>Caption over a countdown such as 12:34 (standing-desk mode).</extracomment>
        <translation>Levántate en</translation>
    </message>
    <message>
        <source>Time to sit in</source>
        <extracomment>Caption over a countdown such as 12:34 (standing-desk mode).</extracomment>
        <translation>Siéntate en</translation>
    </message>
    <message>
        <source>Break due</source>
        <translation>Toca una pausa</translation>
    </message>
    <message>
        <source>Waiting for your meeting</source>
        <translation>Esperando a que acabe tu reunión</translation>
    </message>
    <message>
        <source>Reminders off</source>
        <translation>Recordatorios desactivados</translation>
    </message>
    <message>
        <source>Resting</source>
        <translation>Descansando</translation>
    </message>
</context>
</TS>
