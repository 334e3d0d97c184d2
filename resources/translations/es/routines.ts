<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Neck and shoulders</source>
        <translation>Cuello y hombros</translation>
    </message>
    <message>
        <source>Hands and wrists</source>
        <translation>Manos y muñecas</translation>
    </message>
    <message>
        <source>Quick walk</source>
        <translation>Paseo rápido</translation>
    </message>
    <message>
        <source>Back and hips</source>
        <translation>Espalda y caderas</translation>
    </message>
    <message>
        <source>Legs and circulation</source>
        <translation>Piernas y circulación</translation>
    </message>
    <message>
        <source>Eyes and breathing</source>
        <translation>Ojos y respiración</translation>
    </message>
    <message>
        <source>Stand up</source>
        <extracomment>Break step title</extracomment>
        <translation>Ponte de pie</translation>
    </message>
    <message>
        <source>Shoulder rolls</source>
        <translation>Círculos de hombros</translation>
    </message>
    <message>
        <source>Neck tilt</source>
        <translation>Inclinación del cuello</translation>
    </message>
    <message>
        <source>Look far away</source>
        <translation>Mira a lo lejos</translation>
    </message>
    <message>
        <source>Wrist stretch</source>
        <translation>Estiramiento de muñeca</translation>
    </message>
    <message>
        <source>Make fists</source>
        <translation>Cierra los puños</translation>
    </message>
    <message>
        <source>Walk</source>
        <translation>Camina</translation>
    </message>
    <message>
        <source>Deep breath</source>
        <translation>Respiración profunda</translation>
    </message>
    <message>
        <source>Reach up</source>
        <translation>Estírate hacia arriba</translation>
    </message>
    <message>
        <source>Side bend</source>
        <translation>Inclinación lateral</translation>
    </message>
    <message>
        <source>Hip circles</source>
        <translation>Círculos de cadera</translation>
    </message>
    <message>
        <source>Shake it out</source>
        <translation>Sacúdete</translation>
    </message>
    <message>
        <source>Calf raises</source>
        <translation>Elevación de talones</translation>
    </message>
    <message>
        <source>March in place</source>
        <translation>Marcha en el sitio</translation>
    </message>
    <message>
        <source>Quad stretch</source>
        <translation>Estiramiento de cuádriceps</translation>
    </message>
    <message>
        <source>Stand and look away</source>
        <translation>De pie, mira a lo lejos</translation>
    </message>
    <message>
        <source>Palming</source>
        <translation>Palmeo</translation>
    </message>
    <message>
        <source>Box breathing</source>
        <translation>Respiración cuadrada</translation>
    </message>
    <message>
        <source>Stand tall, feet hip-width apart, shoulders relaxed.</source>
        <translation>Ponte erguido, con los pies separados a la anchura de las caderas y los hombros relajados.</translation>
    </message>
    <message>
        <source>Roll your shoulders slowly backwards, big circles.</source>
        <translation>Gira los hombros lentamente hacia atrás, en círculos amplios.</translation>
    </message>
    <message>
        <source>Tilt your right ear toward your right shoulder. Breathe. Switch sides halfway.</source>
        <translation>Inclina la oreja derecha hacia el hombro derecho. Respira. Cambia de lado a mitad de tiempo.</translation>
    </message>
    <message>
        <source>Find the farthest thing you can see and focus on it.</source>
        <translation>Busca lo más lejano que puedas ver y fija la vista en ello.</translation>
    </message>
    <message>
        <source>Stand up and shake out your hands.</source>
        <translation>Ponte de pie y sacude las manos.</translation>
    </message>
    <message>
        <source>Arm straight, palm up; gently pull your fingers back with the other hand. Switch halfway.</source>
        <translation>Brazo estirado, palma hacia arriba; tira suavemente de los dedos hacia atrás con la otra mano. Cambia a mitad de tiempo.</translation>
    </message>
    <message>
        <source>Make a fist, then spread your fingers wide. Repeat slowly.</source>
        <translation>Cierra el puño y luego abre bien los dedos. Repite despacio.</translation>
    </message>
    <message>
        <source>Rest your eyes on something far away.</source>
        <translation>Descansa la vista en algo lejano.</translation>
    </message>
    <message>
        <source>Walk around: get water, look out a window, take the long way back.</source>
        <translation>Da una vuelta: ve por agua, mira por una ventana, vuelve por el camino largo.</translation>
    </message>
    <message>
        <source>Before you sit, take three slow breaths.</source>
        <translation>Antes de sentarte, respira lentamente tres veces.</translation>
    </message>
    <message>
        <source>Stand, interlace your fingers and reach up high. Lengthen your spine.</source>
        <translation>De pie, entrelaza los dedos y estírate bien alto. Alarga la columna.</translation>
    </message>
    <message>
        <source>Arms up, lean gently to one side, then the other.</source>
        <translation>Con los brazos arriba, inclínate suavemente hacia un lado y luego hacia el otro.</translation>
    </message>
    <message>
        <source>Hands on hips, make slow circles one way, then the other.</source>
        <translation>Con las manos en las caderas, haz círculos lentos en un sentido y luego en el otro.</translation>
    </message>
    <message>
        <source>Shake out your arms and legs.</source>
        <translation>Sacude los brazos y las piernas.</translation>
    </message>
    <message>
        <source>Rise up onto your toes and slowly lower. Hold the desk if you need to.</source>
        <translation>Ponte de puntillas y baja despacio. Apóyate en el escritorio si lo necesitas.</translation>
    </message>
    <message>
        <source>Lift your knees and march on the spot.</source>
        <translation>Levanta las rodillas y marcha en el sitio.</translation>
    </message>
    <message>
        <source>Hold something steady, bend one knee and hold your ankle behind you. Switch halfway.</source>
        <translation>Sujétate a algo firme, dobla una rodilla y sujeta el tobillo por detrás. Cambia a mitad de tiempo.</translation>
    </message>
    <message>
        <source>Stand up and look at something at least 20 feet away.</source>
        <translation>Ponte de pie y mira algo que esté al menos a 6 metros.</translation>
    </message>
    <message>
        <source>Close your eyes and cover them gently with your palms. Relax.</source>
        <translation>Cierra los ojos y cúbrelos suavemente con las palmas. Relájate.</translation>
    </message>
    <message>
        <source>Breathe in for 4, hold for 4, out for 4, hold for 4.</source>
        <translation>Inspira contando 4, aguanta 4, espira 4, aguanta 4.</translation>
    </message>
</context>
</TS>
