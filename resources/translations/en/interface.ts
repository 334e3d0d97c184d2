<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English wording for Linux of texts whose keys name places of another desktop, and the plural
     forms of texts with a count. Only such texts are listed here; every other English text is its
     own key. -->
<TS version="2.1" language="en">
<context>
    <name>Vorelo</name>
    <message>
        <source>Menu bar shows</source>
        <translation>Tray icon shows</translation>
    </message>
    <message>
        <source>Notifications are off for Vorelo, so reminders appear as a small floating panel instead. You can turn notifications on in System Settings › Notifications.</source>
        <translation>Notifications are off for Vorelo, so reminders appear as a small floating panel instead. As soon as a notification service that shows buttons is running (most desktops have one) and allows Vorelo&apos;s notifications, reminders come as notifications.</translation>
    </message>
    <message>
        <source>Shortcuts can start a break or pause Vorelo, and a Focus can pause it: System Settings › Focus › Focus Filters › Vorelo.</source>
        <translation>Vorelo's launcher actions and the command vorelo --action can start a break or pause Vorelo, and Do Not Disturb can pause it: %@.</translation>
    </message>
    <message numerus="yes">
        <source>Daily goal: %lld breaks</source>
        <translation>
            <numerusform>Daily goal: %lld break</numerusform>
            <numerusform>Daily goal: %lld breaks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>After %lld ignored reminders</source>
        <translation>
            <numerusform>After %lld ignored reminder</numerusform>
            <numerusform>After %lld ignored reminders</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Being away from the keyboard for %lld+ minutes, sleep or locking counts as a break.</source>
        <extracomment>“1+ minutes”: one or more, so the plural in both forms.</extracomment>
        <translation>
            <numerusform>Being away from the keyboard for %lld+ minutes, sleep or locking counts as a break.</numerusform>
            <numerusform>Being away from the keyboard for %lld+ minutes, sleep or locking counts as a break.</numerusform>
        </translation>
    </message>
</context>
</TS>
