<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English wording for Linux of texts whose keys name places of another desktop, and the plural
     forms of texts with a count. Only such texts are listed here; every other English text is its
     own key. -->
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message>
        <source>Vorelo lives in your menu bar and reminds you to get up, with a one-minute guided break when you want one.</source>
        <translation>Vorelo lives in your system tray and reminds you to get up, with a one-minute guided break when you want one.</translation>
    </message>
    <message>
        <source>Notifications are off, so reminders will appear as a small floating panel instead. You can turn them on any time in System Settings › Notifications.</source>
        <translation>Notifications are off, so reminders will appear as a small floating panel instead. As soon as a notification service that shows buttons is running (most desktops have one) and allows Vorelo&apos;s notifications, reminders come as notifications.</translation>
    </message>
    <message numerus="yes">
        <source>Eye break, %lld seconds left</source>
        <translation>
            <numerusform>Eye break, %lld second left</numerusform>
            <numerusform>Eye break, %lld seconds left</numerusform>
        </translation>
    </message>
</context>
</TS>
