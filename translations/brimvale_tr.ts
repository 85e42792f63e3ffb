<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>AccentColorPicker</name>
    <message>
        <location filename="../App/Settings/AccentColorPicker.cpp" line="+28"/>
        <source>Blue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Indigo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Green</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Orange</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AppLanguage</name>
    <message>
        <location filename="../App/Settings/AppLanguage.cpp" line="+34"/>
        <source>Same as the system</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AudioMixerModule</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/AudioMixerModule.cpp" line="+13"/>
        <source>Audio Mixer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sets a separate volume for each app.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Brimvale::LaunchAtLoginToggle</name>
    <message>
        <location filename="../App/Settings/LaunchAtLoginToggle.cpp" line="+18"/>
        <source>Open at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Could not change the login item. Check that the autostart folder %1 can be written to, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CalendarModule</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/CalendarModule.cpp" line="+13"/>
        <source>Calendar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Shows your next event and joins meetings with one click.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DevicesModule</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/DevicesModule.cpp" line="+13"/>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Bluetooth devices, their batteries and when they connect.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HubDesign::ModulePlaceholderView</name>
    <message>
        <location filename="../Packages/HubDesign/Sources/HubDesign/Components/ModulePlaceholderView.cpp" line="+25"/>
        <source>This module arrives in a later version.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <location filename="../App/MenuBar/MenuBarContent.cpp" line="+28"/>
        <source>Modules</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Quit Brimvale</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::BatteryState</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Status/BatteryState.cpp" line="+86"/>
        <source>Charging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Plugged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>On battery</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::DownloadPeekView</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/DownloadPeekView.cpp" line="+149"/>
        <source>Downloaded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::DownloadsAnnouncer</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/SystemEvents/DownloadsAnnouncer.cpp" line="+146"/>
        <source>Downloaded</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::ExpandedView</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/ExpandedView.cpp" line="+102"/>
        <source>No modules are on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Turn one on in settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::InlineActivityRow</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/InlineActivityRow.cpp" line="+88"/>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::IslandBatteryLabel</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/IslandBatteryLabel.cpp" line="+92"/>
        <source>Battery, Low Power Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Battery, charging</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::IslandNetworkLabel</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/IslandNetworkLabel.cpp" line="+79"/>
        <source>%1/s</source>
        <extracomment>A network speed: a byte count (such as &quot;1.2 MB&quot;) per second.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::IslandSettingsButton</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/IslandSettingsButton.cpp" line="+42"/>
        <location line="+1"/>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::NetworkPeekView</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/NetworkPeekView.cpp" line="+88"/>
        <source>Down for %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NotchKit::NetworkState</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/SystemEvents/NetworkState.cpp" line="+11"/>
        <source>Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ethernet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cellular</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Network</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortManagerModule</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/PortManagerModule.cpp" line="+13"/>
        <source>Port Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Shows listening ports and stops their processes in one click.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrompterModule</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/PrompterModule.cpp" line="+13"/>
        <source>Prompter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Scrolls your script right under the camera.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScreenshotsModule</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/ScreenshotsModule.cpp" line="+13"/>
        <source>Screenshots</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Names your screenshots with on-device OCR and makes them searchable.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ServerMonitorModule</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/ServerMonitorModule.cpp" line="+13"/>
        <source>Server Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Watches your servers&apos; CPU, memory, disk, SSL and domain expiry.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShelfModule</name>
    <message>
        <location filename="../Packages/ModuleShelf/Sources/ModuleShelf/ShelfModule.cpp" line="+13"/>
        <source>Shelf</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Keeps files you drop on the notch, ready to drag out or send to a nearby device.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShipmentsModule</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/ShipmentsModule.cpp" line="+13"/>
        <source>Shipments</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Keeps your tracking numbers and opens each carrier&apos;s tracking page in one click.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusAnswers</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Commands/StatusAnswers.cpp" line="+12"/>
        <source>Status Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too many updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cleared</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Status Board is turned off. Turn it on in Brimvale&apos;s settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Turned off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Brimvale is not accepting statuses. Turn on 곎pt statuses from Shortcuts and the command line” in Brimvale&apos;s Status Board settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Not accepting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>A status needs a source and a title.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Too many updates from %1. Try again in a minute.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Too many updates. Try again in a minute.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Shown in Brimvale: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Updated in Brimvale: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>There were no statuses to clear.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing to clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cleared one status.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cleared %1 statuses.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBoardBridge</name>
    <message>
        <location filename="../App/StatusBoard/StatusBoardBridge.cpp" line="+40"/>
        <source>This action is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBoardCompactView</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusBoardCompactView.cpp" line="+133"/>
        <source>Status Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Something failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Waiting for you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 running</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBoardExpandedView</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusBoardExpandedView.cpp" line="+132"/>
        <source>No statuses yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Send one with ǋrimvale status” from Terminal or a script, or with the Show Status in Brimvale shortcut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Not accepting statuses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Turn on “Accept statuses from Shortcuts and the command line” in Status Board settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Newest first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBoardModule</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/StatusBoardModule.cpp" line="+46"/>
        <source>Status Board</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Shows the status your scripts and coding agents send.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusBoardSettingsView</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusBoardSettingsView.cpp" line="+54"/>
        <source>Statuses are kept in memory only and disappear when Brimvale quits. Each sender gets at most 10 updates a minute.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Accept statuses from Shortcuts and the command line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Any app on this computer can then show text here. Every status shows where it came from and can never run anything.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Pop Up in the Island</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Every status also appears in the island&apos;s Status Board tab.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusChannel</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Models/StatusChannel.cpp" line="+28"/>
        <source>Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Command line</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusCodeExample</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusCodeExample.cpp" line="+36"/>
        <source>Copy</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusSendExamples</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusSendExamples.cpp" line="+148"/>
        <source>How to Send</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A status is plain text. Nothing in it is ever run or opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+6"/>
        <source>From Terminal or a script</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+7"/>
        <source>From Shortcuts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Add the “Show Status in Brimvale” action.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+5"/>
        <source>From Claude Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add this to ~/.claude/settings.json to see when Claude Code finishes or waits for you. If the file already has a “hooks” section, add these two entries to it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusUpdate</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Models/StatusUpdate.cpp" line="+92"/>
        <source>Running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolsModule</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/ToolsModule.cpp" line="+13"/>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Keeps the computer awake for a while and runs a focus timer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TurkeyModule</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/TurkeyModule.cpp" line="+13"/>
        <source>Türkiye</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Central Bank exchange rates and prayer times.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowLayoutsModule</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/WindowLayoutsModule.cpp" line="+13"/>
        <source>Window Layouts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Saves and restores window positions for each display setup.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
