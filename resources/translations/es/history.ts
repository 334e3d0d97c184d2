<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Vorelo</name>
    <message>
        <source>Breaks</source>
        <translation>Descansos</translation>
    </message>
    <message>
        <source>Skipped</source>
        <translation>Omitidos</translation>
    </message>
    <message>
        <source>%lld days</source>
        <translation>%lld días</translation>
    </message>
    <message numerus="yes">
        <source>Export the last %lld days as a CSV file</source>
        <translation>
            <numerusform>Exportar el último %lld día como archivo CSV</numerusform>
            <numerusform>Exportar los últimos %lld días como archivo CSV</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Export the last %lld days as CSV</source>
        <translation>
            <numerusform>Exportar el último %lld día como CSV</numerusform>
            <numerusform>Exportar los últimos %lld días como CSV</numerusform>
        </translation>
    </message>
    <message>
        <source>Breaks per week, last 90 days</source>
        <translation>Descansos por semana, últimos 90 días</translation>
    </message>
    <message>
        <source>Breaks per day, last 30 days</source>
        <translation>Descansos por día, últimos 30 días</translation>
    </message>
    <message numerus="yes">
        <source>No breaks recorded in the last %lld days yet.</source>
        <translation>
            <numerusform>Aún no hay descansos registrados en el último %lld día.</numerusform>
            <numerusform>Aún no hay descansos registrados en los últimos %lld días.</numerusform>
        </translation>
    </message>
    <message>
        <source>%@ breaks a day</source>
        <translation>%@ descansos al día</translation>
    </message>
    <message numerus="yes">
        <source>goal met %lld of %lld days</source>
        <extracomment>The form follows the second count, the days with breaks.</extracomment>
        <translation>
            <numerusform>objetivo cumplido %lld de %lld día</numerusform>
            <numerusform>objetivo cumplido %lld de %lld días</numerusform>
        </translation>
    </message>
    <message>
        <source>%@ skipped</source>
        <translation>%@ omitidos</translation>
    </message>
    <message numerus="yes">
        <source>%lld eye breaks</source>
        <translation>
            <numerusform>%lld descanso visual</numerusform>
            <numerusform>%lld descansos visuales</numerusform>
        </translation>
    </message>
    <message>
        <source>%@ standing</source>
        <translation>%@ de pie</translation>
    </message>
    <message numerus="yes">
        <source>Vorelo history (last %lld days).csv</source>
        <translation>
            <numerusform>Historial de Vorelo (último %lld día).csv</numerusform>
            <numerusform>Historial de Vorelo (últimos %lld días).csv</numerusform>
        </translation>
    </message>
    <message>
        <source>Comma-separated values (*.csv)</source>
        <translation>Valores separados por comas (*.csv)</translation>
    </message>
    <message>
        <source>Breaks per day, last 7 days</source>
        <extracomment>Accessibility label of the 7-day chart.</extracomment>
        <translation>Descansos por día, últimos 7 días</translation>
    </message>
</context>
</TS>
