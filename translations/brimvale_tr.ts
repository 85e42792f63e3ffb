<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en">
<context>
    <name>AboutSettingsPage</name>
    <message>
        <location filename="../App/Settings/AboutSettingsPage.cpp" line="+49"/>
        <source>Diagnostics</source>
        <translation>Tanılama</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Versions, computer model, screens, which modules are on and which permissions are granted, for a bug report. No names, paths, servers or files.</source>
        <translation>Hata bildirimi için sürümler, bilgisayar modeli, ekranlar, açık modüller ve verilen izinler. Adlar, yollar, sunucular ya da dosyalar yer almaz.</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+66"/>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <location line="-59"/>
        <location line="+63"/>
        <source>Privacy</source>
        <translation>Gizlilik</translation>
    </message>
    <message>
        <location line="-62"/>
        <location line="+66"/>
        <source>License</source>
        <translation>Lisans</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>A live information hub at the top of your screen.</source>
        <translation>Ekranınızın üst kısmında canlı bir bilgi merkezi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Version %1</source>
        <translation>Sürüm %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Nothing about you leaves this computer. Brimvale has no telemetry and no account, and every AI feature runs on device.</source>
        <translation>Sizinle ilgili hiçbir şey bu bilgisayardan dışarı çıkmaz. Brimvale&apos;de telemetri ve hesap yoktur; yapay zekâ özelliklerinin tümü cihazda çalışır.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Brimvale is free software, published under the GNU General Public License, version 3 or later.</source>
        <translation>Brimvale, GNU Genel Kamu Lisansı sürüm 3 ya da sonrası altında yayımlanan özgür bir yazılımdır.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Copied</source>
        <translation>Kopyalandı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Copy Diagnostics</source>
        <translation>Tanılamayı Kopyala</translation>
    </message>
</context>
<context>
    <name>AccentColorPicker</name>
    <message>
        <location filename="../App/Settings/AccentColorPicker.cpp" line="+27"/>
        <source>Blue</source>
        <translation>Mavi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Indigo</source>
        <translation>Çivit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Green</source>
        <translation>Yeşil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Orange</source>
        <translation>Turuncu</translation>
    </message>
</context>
<context>
    <name>AddShipmentIntent</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Commands/ShipmentsActions.cpp" line="+121"/>
        <source>Add Shipment</source>
        <translation>Kargo Ekle</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Tracking Number</source>
        <translation>Takip Numarası</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Carrier</source>
        <translation>Kargo Firması</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Track ${number} with ${carrier}</source>
        <translation>${number} numarasını ${carrier} ile takip et</translation>
    </message>
</context>
<context>
    <name>AppLanguage</name>
    <message>
        <location filename="../App/Settings/AppLanguage.cpp" line="+30"/>
        <source>Same as the system</source>
        <translation>Sistemle aynı</translation>
    </message>
</context>
<context>
    <name>AppShortcuts</name>
    <message>
        <location filename="../App/Intents/AppShortcuts.cpp" line="+12"/>
        <source>Server status in </source>
        <translation>Sunucu durumunu söyle, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>How are my servers in </source>
        <translation>Sunucularım nasıl, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Server Status</source>
        <translation>Sunucu Durumu</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Stop a port in </source>
        <translation>Bir portu durdur, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Port</source>
        <translation>Portu Durdur</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show listening ports in </source>
        <translation>Dinleyen portları göster, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show Listening Ports</source>
        <translation>Dinleyen Portları Göster</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Restore my window layout in </source>
        <translation>Pencere düzenimi geri getir, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Restore Window Layout</source>
        <translation>Pencere Düzenini Geri Getir</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save my window layout in </source>
        <translation>Pencere düzenimi kaydet, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save Window Layout</source>
        <translation>Pencere Düzenini Kaydet</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Mute an app in </source>
        <translation>Bir uygulamanın sesini kapat, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mute or Unmute App</source>
        <translation>Uygulamanın Sesini Kapat veya Aç</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Latest screenshot in </source>
        <translation>Son ekran görüntüsünü göster, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Latest Screenshot</source>
        <translation>Son Ekran Görüntüsü</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Search screenshots in </source>
        <translation>Ekran görüntülerinde ara, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search Screenshots</source>
        <translation>Ekran Görüntülerinde Ara</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Where is my shipment in </source>
        <translation>Kargom nerede, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Track my shipment in </source>
        <translation>Kargomu takip et, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Where Is My Shipment</source>
        <translation>Kargom Nerede</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Open </source>
        <translation>Adayı aç, </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open Island</source>
        <translation>Adayı Aç</translation>
    </message>
</context>
<context>
    <name>AudioAppEntity</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Commands/AudioMixerActions.cpp" line="+92"/>
        <source>App</source>
        <translation>Uygulama</translation>
    </message>
</context>
<context>
    <name>AudioMixerAnswers</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Commands/AudioMixerAnswers.cpp" line="+33"/>
        <source>That app is not playing audio right now.</source>
        <translation>Bu uygulama şu anda ses çalmıyor.</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>Audio Mixer</source>
        <translation>Ses Mikseri</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Not playing</source>
        <translation>Çalmıyor</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Could not change the volume of %1.</source>
        <translation>%1 uygulamasının ses düzeyi değiştirilemedi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+58"/>
        <source>Could not change</source>
        <translation>Değiştirilemedi</translation>
    </message>
    <message>
        <location line="-78"/>
        <source>Applied once Brimvale hears the app</source>
        <translation>Brimvale uygulamayı duyunca uygulanır</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>%1 is muted.</source>
        <translation>%1 sessize alındı.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Muted</source>
        <translation>Sessiz</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 is back at %2.</source>
        <translation>%1 yeniden %2 düzeyinde.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 is now at %2.</source>
        <translation>%1 artık %2 düzeyinde.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>That output is not connected.</source>
        <translation>Bu çıkış bağlı değil.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+18"/>
        <source>Not connected</source>
        <translation>Bağlı değil</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>Sound now plays through %1.</source>
        <translation>Ses artık %1 üzerinden çalıyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Output</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not switch the sound to %1.</source>
        <translation>Ses %1 çıkışına geçirilemedi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not switch</source>
        <translation>Geçirilemedi</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No microphone is connected.</source>
        <translation>Bağlı mikrofon yok.</translation>
    </message>
    <message>
        <location line="-59"/>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <location line="+65"/>
        <source>%1 cannot be muted.</source>
        <translation>%1 sessize alınamıyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot be muted</source>
        <translation>Sessize alınamıyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not change the microphone.</source>
        <translation>Mikrofon değiştirilemedi.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The microphone is on.</source>
        <translation>Mikrofon açık.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>On</source>
        <translation>Açık</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The microphone is muted.</source>
        <translation>Mikrofon sessize alındı.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Off</source>
        <translation>Kapalı</translation>
    </message>
</context>
<context>
    <name>AudioMixerModule</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/AudioMixerModule.cpp" line="+112"/>
        <source>Audio Mixer</source>
        <translation>Ses Mikseri</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sets a separate volume for each app.</source>
        <translation>Her uygulamaya ayrı bir ses düzeyi verir.</translation>
    </message>
</context>
<context>
    <name>AudioOutputEntity</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Commands/AudioMixerActions.cpp" line="-18"/>
        <source>Sound Output</source>
        <translation>Ses Çıkışı</translation>
    </message>
</context>
<context>
    <name>BatteryPart</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Models/BatteryLevels.cpp" line="+13"/>
        <source>L</source>
        <translation>Sol</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>R</source>
        <translation>Sağ</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+11"/>
        <source>Case</source>
        <translation>Kutu</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>Left</source>
        <translation>Sol</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Right</source>
        <translation>Sağ</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+2"/>
        <source>Battery</source>
        <translation>Pil</translation>
    </message>
</context>
<context>
    <name>Brimvale::LaunchAtLoginToggle</name>
    <message>
        <location filename="../App/Settings/LaunchAtLoginToggle.cpp" line="+18"/>
        <source>Open at login</source>
        <translation>Oturum açılınca başlat</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Could not change the login item. Check that the autostart folder %1 can be written to, then try again.</source>
        <translation>Oturum açılışı öğesi değiştirilemedi. Otomatik başlatma klasörüne (%1) yazılabildiğini denetleyip yeniden deneyin.</translation>
    </message>
</context>
<context>
    <name>Brimvale::UpdateChecker</name>
    <message>
        <location filename="../App/Updates/UpdateChecker.cpp" line="+234"/>
        <source>New version available</source>
        <translation>Yeni sürüm var</translation>
    </message>
</context>
<context>
    <name>Brimvale::UpdatePeekView</name>
    <message>
        <location filename="../App/Updates/UpdatePeekView.cpp" line="+57"/>
        <source>is ready</source>
        <translation>hazır</translation>
    </message>
</context>
<context>
    <name>CalendarFolderChooser</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/CalendarFolderChooser.cpp" line="+18"/>
        <source>Choose Your Calendar Folder</source>
        <translation>Takvim Klasörünüzü Seçin</translation>
    </message>
</context>
<context>
    <name>CalendarModule</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/CalendarModule.cpp" line="+66"/>
        <source>Calendar</source>
        <translation>Takvim</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Shows your next event and joins meetings with one click.</source>
        <translation>Sıradaki etkinliğinizi gösterir, toplantılara tek tıkla katılır.</translation>
    </message>
</context>
<context>
    <name>CarrierOption</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Commands/ShipmentsActions.cpp" line="-104"/>
        <source>Carrier</source>
        <translation>Kargo Firması</translation>
    </message>
</context>
<context>
    <name>ClearStatusIntent</name>
    <message>
        <location filename="../App/Intents/StatusActions.cpp" line="+105"/>
        <source>Clear Status in Brimvale</source>
        <translation>Brimvale&apos;de Durumu Temizle</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Source</source>
        <translation>Kaynak</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Leave empty to clear every status.</source>
        <translation>Tüm durumları temizlemek için boş bırakın.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Key</source>
        <translation>Anahtar</translation>
    </message>
</context>
<context>
    <name>CommandRunner</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Automation/CommandRunner.cpp" line="+39"/>
        <source>This action is not available.</source>
        <translation>Bu eylem kullanılamıyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not available</source>
        <translation>Kullanılamıyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is turned off. Turn it on in Brimvale settings.</source>
        <translation>%1 kapalı. Brimvale ayarlarından açın.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Turned off</source>
        <translation>Kapalı</translation>
    </message>
</context>
<context>
    <name>DeviceConnectedPeekView</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Views/DeviceConnectedPeekView.cpp" line="+50"/>
        <source>Connected</source>
        <translation>Bağlandı</translation>
    </message>
</context>
<context>
    <name>DeviceDisconnectedPeekView</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Views/DeviceDisconnectedPeekView.cpp" line="+21"/>
        <source>Disconnected</source>
        <translation>Bağlantı kesildi</translation>
    </message>
</context>
<context>
    <name>DeviceKind</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Models/DeviceKind.cpp" line="+12"/>
        <source>AirPods</source>
        <translation>AirPods</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>AirPods Pro</source>
        <translation>AirPods Pro</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>AirPods Max</source>
        <translation>AirPods Max</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Headphones</source>
        <translation>Kulaklık</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Keyboard</source>
        <translation>Klavye</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mouse</source>
        <translation>Fare</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Trackpad</source>
        <translation>İzleme dörtgeni</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Game controller</source>
        <translation>Oyun kumandası</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+2"/>
        <source>Bluetooth device</source>
        <translation>Bluetooth cihazı</translation>
    </message>
</context>
<context>
    <name>DevicePeeks</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Monitoring/DevicePeeks.cpp" line="+36"/>
        <source>%1 connected</source>
        <translation>%1 bağlandı</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 disconnected</source>
        <translation>%1 bağlantısı kesildi</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 battery low</source>
        <translation>%1 pili zayıf</translation>
    </message>
</context>
<context>
    <name>DeviceRow</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Views/DeviceRow.cpp" line="+95"/>
        <source>No battery level</source>
        <translation>Pil düzeyi yok</translation>
    </message>
</context>
<context>
    <name>DevicesCompactView</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Views/DevicesCompactView.cpp" line="+82"/>
        <source>Low battery, %1</source>
        <translation>Pil zayıf, %1</translation>
    </message>
</context>
<context>
    <name>DevicesExpandedView</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Views/DevicesExpandedView.cpp" line="+66"/>
        <source>Could not read Bluetooth devices</source>
        <translation>Bluetooth cihazları okunamadı</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No Bluetooth device connected</source>
        <translation>Bağlı Bluetooth cihazı yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Headphones, keyboards and mice show up here when they connect.</source>
        <translation>Kulaklıklar, klavyeler ve fareler bağlandıklarında burada görünür.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Loading</source>
        <translation>Yükleniyor</translation>
    </message>
</context>
<context>
    <name>DevicesModule</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/DevicesModule.cpp" line="+68"/>
        <source>Devices</source>
        <translation>Cihazlar</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Bluetooth devices, their batteries and when they connect.</source>
        <translation>Bluetooth cihazları, pilleri ve ne zaman bağlandıkları.</translation>
    </message>
</context>
<context>
    <name>DisplaySetup</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Geometry/DisplaySetup.cpp" line="+88"/>
        <source>Built-in display</source>
        <translation>Dahili ekran</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>Built-in + %n external</source>
        <translation>
            <numerusform>Dahili + %n harici</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n external</source>
        <translation>
            <numerusform>%n harici</numerusform>
        </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No display</source>
        <translation>Ekran yok</translation>
    </message>
</context>
<context>
    <name>EventRow</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/EventRow.cpp" line="+94"/>
        <source>All day</source>
        <translation>Tüm gün</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Now (event in progress)</source>
        <translation>Şimdi (etkinlik sürüyor)</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Join</source>
        <translation>Katıl</translation>
    </message>
</context>
<context>
    <name>FocusPeekOption</name>
    <message>
        <location filename="../App/Intents/IslandFocusFilter.cpp" line="+23"/>
        <source>Island Notifications</source>
        <translation>Ada Bildirimleri</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>All</source>
        <translation>Tümü</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Important only</source>
        <translation>Yalnızca önemli</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Critical only</source>
        <translation>Yalnızca kritik</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>None</source>
        <translation>Hiçbiri</translation>
    </message>
</context>
<context>
    <name>GeneralSettingsPage</name>
    <message>
        <location filename="../App/Settings/GeneralSettingsPage.cpp" line="+23"/>
        <source>General</source>
        <translation>Genel</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Show in the tray</source>
        <translation>Sistem tepsisinde göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When hidden, open settings from the gear in the island, or start Brimvale again.</source>
        <translation>Gizliyken ayarları adadaki dişli simgesinden açın ya da Brimvale&apos;yi yeniden başlatın.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Appearance</source>
        <translation>Görünüm</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Accent color</source>
        <translation>Vurgu rengi</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Modules</source>
        <translation>Modüller</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Each module asks for the permissions it needs the first time you turn it on.</source>
        <translation>Her modül, gereken izinleri onu ilk açtığınızda ister.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Show…</source>
        <translation>Göster…</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Welcome window</source>
        <translation>Karşılama penceresi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Goes through the introduction and module choice again.</source>
        <translation>Tanıtımı ve modül seçimini yeniden gösterir.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Quit and reopen Brimvale to use the new language.</source>
        <translation>Yeni dili kullanmak için Brimvale&apos;den çıkıp yeniden açın.</translation>
    </message>
</context>
<context>
    <name>HubCore::DurationText</name>
    <message numerus="yes">
        <location filename="../Packages/HubCore/Sources/HubCore/Text/DurationText.cpp" line="+33"/>
        <source>%Lnd</source>
        <comment>narrow days</comment>
        <translation>
            <numerusform>%Lng</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln d</source>
        <comment>abbreviated days</comment>
        <translation>
            <numerusform>%Ln g</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%Lnh</source>
        <comment>narrow hours</comment>
        <translation>
            <numerusform>%Lnsa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln hr</source>
        <comment>abbreviated hours</comment>
        <translation>
            <numerusform>%Ln sa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%Lnm</source>
        <comment>narrow minutes</comment>
        <translation>
            <numerusform>%Lndk</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln min</source>
        <comment>abbreviated minutes</comment>
        <translation>
            <numerusform>%Ln dk</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%Lns</source>
        <comment>narrow seconds</comment>
        <translation>
            <numerusform>%Lnsn</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%Ln sec</source>
        <comment>abbreviated seconds</comment>
        <translation>
            <numerusform>%Ln sn</numerusform>
        </translation>
    </message>
    <message>
        <location line="+27"/>
        <source>%1 %2</source>
        <comment>two narrow units, largest first</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1, %2</source>
        <comment>two abbreviated units, largest first</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>just now</source>
        <translation>az önce</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 ago</source>
        <comment>a time in the past</comment>
        <translation>%1 önce</translation>
    </message>
</context>
<context>
    <name>HubDesign::ModulePlaceholderView</name>
    <message>
        <location filename="../Packages/HubDesign/Sources/HubDesign/Components/ModulePlaceholderView.cpp" line="+28"/>
        <source>This module arrives in a later version.</source>
        <translation>Bu modül sonraki bir sürümde gelecek.</translation>
    </message>
</context>
<context>
    <name>IslandBehaviorSection</name>
    <message>
        <location filename="../App/Settings/IslandBehaviorSection.cpp" line="+21"/>
        <source>When the pointer rests on the notch</source>
        <translation>İmleç çentiğin üzerinde durunca</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Only when clicked</source>
        <translation>Yalnızca tıklanınca</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Briefly</source>
        <translation>Kısa süre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A moment</source>
        <translation>Bir an</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>A little longer</source>
        <translation>Biraz daha uzun</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Lively</source>
        <translation>Canlı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Calm</source>
        <translation>Sakin</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>All notifications</source>
        <translation>Tüm bildirimler</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Important only</source>
        <translation>Yalnızca önemli</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Critical only</source>
        <translation>Yalnızca kritik</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No notifications</source>
        <translation>Bildirim yok</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Behavior</source>
        <translation>Davranış</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>To quiet the island during a Focus, call Brimvale&apos;s Focus filter from a script or from your desktop&apos;s Do Not Disturb.</source>
        <translation>Odak sırasında adayı sessize almak için Brimvale&apos;nin Odak süzgecini bir betikten ya da masaüstünüzün Rahatsız Etmeyin özelliğinden çağırın.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Open the island</source>
        <translation>Adayı aç</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Holding a mouse button never opens it, so dragging across the notch is safe.</source>
        <translation>Fare düğmesi basılıyken hiç açılmaz; bu yüzden çentiğin üzerinden sürüklemek güvenlidir.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Wait before opening</source>
        <translation>Açmadan önce bekle</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Animation</source>
        <translation>Animasyon</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Calm opens the island without the little bounce. With reduced motion on, it only fades.</source>
        <translation>Sakin, adayı küçük sekme olmadan açar. Azaltılmış hareket açıkken yalnızca belirir.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>A Focus filter is on</source>
        <translation>Bir Odak süzgeci açık</translation>
    </message>
</context>
<context>
    <name>IslandFocusFilter</name>
    <message>
        <location filename="../App/Intents/IslandFocusFilter.cpp" line="+11"/>
        <source>Set Island Notifications</source>
        <translation>Ada Bildirimlerini Ayarla</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Show</source>
        <translation>Göster</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Hide indicators next to the notch</source>
        <translation>Çentiğin yanındaki göstergeleri gizle</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Island: %1</source>
        <translation>Ada: %1</translation>
    </message>
</context>
<context>
    <name>IslandStripEditor</name>
    <message>
        <location filename="../App/Settings/IslandStripEditor.cpp" line="+40"/>
        <source>Click to customize the top row.</source>
        <translation>Üst satırı özelleştirmek için tıklayın.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Top row preview</source>
        <translation>Üst satır önizlemesi</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Top Row</source>
        <translation>Üst Satır</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When there is not enough room, the items nearest the camera are hidden first.</source>
        <translation>Yer yetmediğinde önce kameraya en yakın öğeler gizlenir.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Customize…</source>
        <translation>Özelleştir…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Items and order</source>
        <translation>Öğeler ve sıra</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose what shows on each side of the camera.</source>
        <translation>Kameranın her iki yanında ne görüneceğini seçin.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Show the time with seconds</source>
        <translation>Saati saniyeleriyle göster</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show the day of the week</source>
        <translation>Haftanın gününü göster</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show battery percentage</source>
        <translation>Pil yüzdesini göster</translation>
    </message>
</context>
<context>
    <name>LatestScreenshotIntent</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Commands/ScreenshotsActions.cpp" line="+28"/>
        <source>Latest Screenshot</source>
        <translation>Son Ekran Görüntüsü</translation>
    </message>
</context>
<context>
    <name>LayoutManager</name>
    <message numerus="yes">
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Monitoring/LayoutManager.cpp" line="+34"/>
        <source>Saved “%1” with %n windows</source>
        <translation>
            <numerusform>“%1” %n pencereyle kaydedildi</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>“%1” is already in place</source>
        <translation>“%1” zaten yerinde</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>Restored “%1” · %n windows moved</source>
        <translation>
            <numerusform>“%1” geri getirildi · %n pencere taşındı</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Windows put back</source>
        <translation>Pencereler yerine kondu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No windows to save</source>
        <translation>Kaydedilecek pencere yok</translation>
    </message>
    <message>
        <location line="+236"/>
        <source>Layout restored</source>
        <translation>Düzen geri getirildi</translation>
    </message>
    <message>
        <location line="+126"/>
        <source>Layout %1</source>
        <translation>Düzen %1</translation>
    </message>
</context>
<context>
    <name>LayoutPeekContent</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Views/LayoutPeekContent.cpp" line="+29"/>
        <source>Undo</source>
        <translation>Geri Al</translation>
    </message>
</context>
<context>
    <name>LayoutRow</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Views/LayoutRow.cpp" line="+53"/>
        <source>Automatic</source>
        <translation>Otomatik</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Restore</source>
        <translation>Geri Getir</translation>
    </message>
</context>
<context>
    <name>ListeningPortsIntent</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Commands/PortManagerActions.cpp" line="+186"/>
        <source>Show Listening Ports</source>
        <translation>Dinleyen Portları Göster</translation>
    </message>
</context>
<context>
    <name>LiveServerChecker</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Checks/LiveServerChecker.cpp" line="+41"/>
        <source>No ssh client is set up.</source>
        <translation>Kurulu bir ssh istemcisi yok.</translation>
    </message>
</context>
<context>
    <name>MenuBarContent</name>
    <message>
        <location filename="../App/MenuBar/MenuBarContent.cpp" line="+33"/>
        <source>Modules</source>
        <translation>Modüller</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Settings…</source>
        <translation>Ayarlar…</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Quit Brimvale</source>
        <translation>Brimvale&apos;den Çık</translation>
    </message>
</context>
<context>
    <name>MixerCompactView</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/MixerCompactView.cpp" line="+49"/>
        <source>Microphone muted</source>
        <translation>Mikrofon sessiz</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Apps playing audio</source>
        <translation>Ses çalan uygulamalar</translation>
    </message>
</context>
<context>
    <name>MixerDevicesCard</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/MixerDevicesCard.cpp" line="+190"/>
        <location line="+218"/>
        <source>Mute</source>
        <translation>Sesi Kapat</translation>
    </message>
    <message>
        <location line="-29"/>
        <source>Output</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Output: %1</source>
        <translation>Çıkış: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shows the outputs to choose from.</source>
        <translation>Seçilebilecek çıkışları gösterir.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Microphone muted</source>
        <translation>Mikrofon sessiz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Cannot be muted</source>
        <translation>Sessize alınamıyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Unmute</source>
        <translation>Sesi Aç</translation>
    </message>
</context>
<context>
    <name>MixerExpandedView</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/MixerExpandedView.cpp" line="+61"/>
        <source>Volume changes are not applied yet</source>
        <translation>Ses düzeyi değişiklikleri henüz uygulanmadı</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Allow Brimvale to capture system audio in your desktop&apos;s sound settings.</source>
        <translation>Masaüstünüzün ses ayarlarında Brimvale&apos;nin sistem sesini yakalamasına izin verin.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Open Settings</source>
        <translation>Ayarları Aç</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>No app is playing audio</source>
        <translation>Ses çalan uygulama yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play something and it shows up here.</source>
        <translation>Bir şey çalın; burada görünür.</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>Cannot be controlled</source>
        <translation>Denetlenemiyor</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>Muted</source>
        <translation>Sessiz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mute %1</source>
        <translation>%1 uygulamasının sesini kapat</translation>
    </message>
</context>
<context>
    <name>MixerSettingsView</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/MixerSettingsView.cpp" line="+37"/>
        <source>Muted</source>
        <translation>Sessiz</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Levels</source>
        <translation>Düzeyler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Apps at 100% are left untouched. For an app with a changed level, Brimvale changes the volume of the app&apos;s own stream on the sound server.</source>
        <translation>%100 düzeyindeki uygulamalara dokunulmaz. Düzeyi değiştirilen bir uygulamada Brimvale, uygulamanın ses sunucusundaki kendi akışının ses düzeyini değiştirir.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Allow levels up to 150%</source>
        <translation>%150&apos;ye kadar düzeylere izin ver</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loud passages are limited above 100% and can sound distorted.</source>
        <translation>Yüksek sesli bölümler %100&apos;ün üzerinde sınırlanır ve bozuk duyulabilir.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>In the Island</source>
        <translation>Adada</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sound bars next to the notch</source>
        <translation>Çentiğin yanında ses çubukları</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>They move while something plays. Brimvale does not listen to the sound.</source>
        <translation>Bir şey çalarken hareket ederler. Brimvale sesi dinlemez.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show the volume in the island</source>
        <translation>Ses düzeyini adada göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When the volume keys or the desktop change it.</source>
        <translation>Ses tuşları ya da masaüstü onu değiştirdiğinde.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hide the desktop&apos;s volume indicator</source>
        <translation>Masaüstünün ses göstergesini gizle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Brimvale answers the volume keys and sets the volume itself, so only the island shows it. Needs the X11 display; keys and keystrokes are never recorded.</source>
        <translation>Ses tuşlarını Brimvale karşılar ve ses düzeyini kendisi ayarlar; böylece onu yalnızca ada gösterir. X11 ekranı gerekir; tuşlar ve tuş vuruşları hiçbir zaman kaydedilmez.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Remembered Apps</source>
        <translation>Hatırlanan Uygulamalar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No app has a changed level.</source>
        <translation>Düzeyi değiştirilmiş uygulama yok.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Reset All</source>
        <translation>Tümünü Sıfırla</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Permission</source>
        <translation>İzin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Web browsers may play sound through a helper process, so it can appear under the helper&apos;s name.</source>
        <translation>Web tarayıcıları sesi yardımcı bir süreç üzerinden çalabilir; bu yüzden ses, yardımcının adıyla görünebilir.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Open Sound Settings</source>
        <translation>Ses Ayarlarını Aç</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Nothing is asked until you change an app&apos;s level. The audio is only made louder or quieter; it is never recorded or sent anywhere.</source>
        <translation>Bir uygulamanın düzeyini değiştirene kadar hiçbir şey sorulmaz. Ses yalnızca yükseltilir ya da alçaltılır; hiçbir zaman kaydedilmez ya da bir yere gönderilmez.</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>Reset</source>
        <translation>Sıfırla</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>System audio capture is working</source>
        <translation>Sistem sesi yakalama çalışıyor</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No audio arrives from the apps</source>
        <translation>Uygulamalardan ses gelmiyor</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>System audio capture</source>
        <translation>Sistem sesi yakalama</translation>
    </message>
</context>
<context>
    <name>ModuleCalendar::CalendarExpandedView</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/CalendarExpandedView.cpp" line="+124"/>
        <source>Calendar access is turned off</source>
        <translation>Takvim erişimi kapalı</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Calendar access is needed</source>
        <translation>Takvim erişimi gerekiyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>You can turn it on by choosing your calendar folder.</source>
        <translation>Takvim klasörünüzü seçerek açabilirsiniz.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Brimvale reads your events on this computer to show what is next. Nothing is changed or sent anywhere.</source>
        <translation>Brimvale sıradakini göstermek için etkinliklerinizi bu bilgisayarda okur. Hiçbir şey değiştirilmez ya da bir yere gönderilmez.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Allow Access…</source>
        <translation>Erişime İzin Ver…</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Choose Calendar Folder…</source>
        <translation>Takvim Klasörünü Seç…</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>No calendars are selected</source>
        <translation>Seçili takvim yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Choose calendars in settings.</source>
        <translation>Takvimleri ayarlardan seçin.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No more events today</source>
        <translation>Bugün başka etkinlik yok</translation>
    </message>
</context>
<context>
    <name>ModuleCalendar::CalendarPeekView</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/CalendarPeekView.cpp" line="+86"/>
        <source>Join</source>
        <translation>Katıl</translation>
    </message>
</context>
<context>
    <name>ModuleCalendar::CalendarSettingsView</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/CalendarSettingsView.cpp" line="+24"/>
        <source>Calendars</source>
        <translation>Takvimler</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Events from calendars you turn off are not shown or reminded.</source>
        <translation>Kapattığınız takvimlerdeki etkinlikler gösterilmez ve hatırlatılmaz.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Before an Event</source>
        <translation>Etkinlikten Önce</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Meeting links are found on this computer in the event&apos;s link, location and notes. Zoom, Google Meet, Microsoft Teams, Webex and FaceTime are recognized.</source>
        <translation>Toplantı bağlantıları bu bilgisayarda, etkinliğin bağlantısında, konumunda ve notlarında aranır. Zoom, Google Meet, Microsoft Teams, Webex ve FaceTime tanınır.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 min before</source>
        <translation>%1 dk önce</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remind me before a meeting</source>
        <translation>Toplantıdan önce bana hatırlat</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Also remind events without a link</source>
        <translation>Bağlantısı olmayan etkinlikleri de hatırlat</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows the same reminder for events you cannot join online, such as a lunch.</source>
        <translation>Öğle yemeği gibi çevrim içi katılamayacağınız etkinlikler için de aynı hatırlatmayı gösterir.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>In the Island</source>
        <translation>Adada</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show all-day events</source>
        <translation>Tüm gün süren etkinlikleri göster</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Reminders</source>
        <translation>Anımsatıcılar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show reminders due today</source>
        <translation>Bugün bitecek anımsatıcıları göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lists incomplete reminders that are due today or overdue, below your events. You are asked for your calendar folder when you turn this on. They are only read on this computer.</source>
        <translation>Bugün biten ya da süresi geçmiş tamamlanmamış anımsatıcıları etkinliklerinizin altında listeler. Bunu açtığınızda takvim klasörünüz sorulur. Yalnızca bu bilgisayarda okunurlar.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Choose Calendar Folder…</source>
        <translation>Takvim Klasörünü Seç…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reminders access is turned off. Choose your calendar folder to see them here.</source>
        <translation>Anımsatıcı erişimi kapalı. Burada görmek için takvim klasörünüzü seçin.</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>too large</source>
        <translation>çok büyük</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not UTF-8 text</source>
        <translation>UTF-8 metin değil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>incomplete</source>
        <translation>eksik</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>no calendar data</source>
        <translation>takvim verisi yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>cannot be opened</source>
        <translation>açılamıyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>too many occurrences</source>
        <translation>çok fazla tekrar</translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>%n event could not be read: %1</source>
        <translation>
            <numerusform>%n etkinlik okunamadı: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n events could not be read: %1</source>
        <translation>
            <numerusform>%n etkinlik okunamadı: %1</numerusform>
        </translation>
    </message>
    <message>
        <location line="+19"/>
        <source>No calendars found.</source>
        <translation>Takvim bulunamadı.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Calendar access is turned off. You can turn it on by choosing your calendar folder.</source>
        <translation>Takvim erişimi kapalı. Takvim klasörünüzü seçerek açabilirsiniz.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Allow calendar access above to choose calendars.</source>
        <translation>Takvim seçmek için yukarıdan takvim erişimine izin verin.</translation>
    </message>
</context>
<context>
    <name>ModuleCalendar::CalendarText</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/CalendarText.cpp" line="+24"/>
        <source>No title</source>
        <translation>Başlıksız</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+6"/>
        <source>now</source>
        <translation>şimdi</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>in %1 min</source>
        <translation>%1 dk sonra</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 min</source>
        <translation>%1 dk</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 min left</source>
        <translation>%1 dk kaldı</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 hr %2 min left</source>
        <translation>%1 sa %2 dk kaldı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 hr left</source>
        <translation>%1 sa kaldı</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Nothing on tomorrow either.</source>
        <translation>Yarın da bir şey yok.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Tomorrow: %1 (all day)</source>
        <translation>Yarın: %1 (tüm gün)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tomorrow at %1: %2</source>
        <translation>Yarın %1: %2</translation>
    </message>
</context>
<context>
    <name>ModuleCalendar::RemindersCard</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/RemindersCard.cpp" line="+47"/>
        <source>Reminders</source>
        <translation>Anımsatıcılar</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>No reminders due today</source>
        <translation>Bugün biten anımsatıcı yok</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Reminders access is turned off.</source>
        <translation>Anımsatıcı erişimi kapalı.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Choose Calendar Folder…</source>
        <translation>Takvim Klasörünü Seç…</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Allow Access…</source>
        <translation>Erişime İzin Ver…</translation>
    </message>
</context>
<context>
    <name>ModuleDevices::DevicesSettingsView</name>
    <message>
        <location filename="../Packages/ModuleDevices/Sources/ModuleDevices/Views/DevicesSettingsView.cpp" line="+41"/>
        <source>Show in the Island</source>
        <translation>Adada Göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When a device connects</source>
        <translation>Bir cihaz bağlandığında</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>With its battery level.</source>
        <translation>Pil düzeyiyle birlikte.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>When a device disconnects</source>
        <translation>Bir cihazın bağlantısı kesildiğinde</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>When a battery runs low</source>
        <translation>Bir pil zayıfladığında</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>At %1 or less, once until it is charged again.</source>
        <translation>%1 ya da altında, yeniden şarj edilene kadar bir kez.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Next to the Notch</source>
        <translation>Çentiğin Yanında</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Device details come from the computer&apos;s Bluetooth and power services (BlueZ and UPower). Some devices do not report battery levels. Nothing leaves this computer.</source>
        <translation>Cihaz bilgileri bilgisayarın Bluetooth ve güç hizmetlerinden (BlueZ ve UPower) gelir. Bazı cihazlar pil düzeyini bildirmez. Hiçbir şey bu bilgisayardan dışarı çıkmaz.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show connected headphones next to the notch</source>
        <translation>Bağlı kulaklıkları çentiğin yanında göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>With their lowest battery level. A low battery always shows there.</source>
        <translation>En düşük pil düzeyleriyle. Zayıf pil her zaman orada görünür.</translation>
    </message>
</context>
<context>
    <name>ModuleOption</name>
    <message>
        <location filename="../App/Intents/OpenIslandAction.cpp" line="+20"/>
        <source>Module</source>
        <translation>Modül</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Server Monitor</source>
        <translation>Sunucu İzleyici</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Port Manager</source>
        <translation>Port Yöneticisi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Screenshots</source>
        <translation>Ekran Görüntüleri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Window Layouts</source>
        <translation>Pencere Düzenleri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio Mixer</source>
        <translation>Ses Mikseri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shipments</source>
        <translation>Kargolar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tools</source>
        <translation>Araçlar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Calendar</source>
        <translation>Takvim</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Devices</source>
        <translation>Cihazlar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shelf</source>
        <translation>Raf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Status Board</source>
        <translation>Durum Panosu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Prompter</source>
        <translation>Prompter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Türkiye</source>
        <translation>Türkiye</translation>
    </message>
</context>
<context>
    <name>ModulePortManager::PortSettingsView</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Views/PortSettingsView.cpp" line="+37"/>
        <source>Notify When a Port Starts Listening</source>
        <translation>Bir Port Dinlemeye Başlayınca Bildir</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>For favorite ports</source>
        <translation>Sık kullanılan portlar için</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Click the notification to open the port in your browser.</source>
        <translation>Portu tarayıcınızda açmak için bildirime tıklayın.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>For all other ports</source>
        <translation>Diğer tüm portlar için</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Favorite Ports</source>
        <translation>Sık Kullanılan Portlar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>System processes are listed but cannot be stopped. Ports opened by the root user are not shown.</source>
        <translation>Sistem süreçleri listelenir ama durdurulamaz. Root kullanıcısının açtığı portlar gösterilmez.</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+4"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>Remove port %1</source>
        <translation>%1 portunu kaldır</translation>
    </message>
</context>
<context>
    <name>ModulePrompter::PrompterSettingsView</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Views/PrompterSettingsView.cpp" line="+146"/>
        <source>Scripts</source>
        <translation>Metinler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Up to %1 scripts. They stay on this computer and are never sent anywhere.</source>
        <translation>En çok %1 metin. Bu bilgisayarda kalırlar, hiçbir yere gönderilmezler.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No scripts yet</source>
        <translation>Henüz metin yok</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>New Script</source>
        <translation>Yeni Metin</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>The island shows each line as a paragraph, centered under the camera. A script that is playing keeps the text it started with.</source>
        <translation>Ada her satırı kameranın altında ortalanmış bir paragraf olarak gösterir. Oynatılan bir metin, başladığı hâliyle kalır.</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+1"/>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Text</source>
        <translation>Metin</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Playback</source>
        <translation>Oynatma</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Click the island to pause or resume. Rest the pointer on it to change the speed or to stop. Changes apply while it plays.</source>
        <translation>Duraklatmak ya da sürdürmek için adaya tıklayın. Hızı değiştirmek ya da durdurmak için imleci üzerinde tutun. Değişiklikler oynatma sırasında uygulanır.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Slower</source>
        <translation>Daha yavaş</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Faster</source>
        <translation>Daha hızlı</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+8"/>
        <source>Speed</source>
        <translation>Hız</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+12"/>
        <source>Text Size</source>
        <translation>Metin Boyutu</translation>
    </message>
</context>
<context>
    <name>ModuleScreenshots::ScreenshotExpandedView</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Views/ScreenshotExpandedView.cpp" line="+262"/>
        <source>Search text in screenshots</source>
        <translation>Ekran görüntülerindeki metinde ara</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search</source>
        <translation>Ara</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Clear search</source>
        <translation>Aramayı temizle</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>The search index could not be opened</source>
        <translation>Arama dizini açılamadı</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Can&apos;t read the screenshot folder</source>
        <translation>Ekran görüntüsü klasörü okunamıyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check that the folder exists and can be read, or pick another folder in Settings.</source>
        <translation>Klasörün var olduğunu ve okunabildiğini denetleyin ya da Ayarlar&apos;dan başka bir klasör seçin.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Try Again</source>
        <translation>Yeniden Dene</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>No matches</source>
        <translation>Eşleşme yok</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No screenshots yet</source>
        <translation>Henüz ekran görüntüsü yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Take a screenshot and its text becomes searchable here.</source>
        <translation>Bir ekran görüntüsü alın; metni burada aranabilir olur.</translation>
    </message>
</context>
<context>
    <name>ModuleScreenshots::ScreenshotRow</name>
    <message>
        <location line="-193"/>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <location line="+54"/>
        <location line="+1"/>
        <source>Show in File Manager</source>
        <translation>Dosya Yöneticisinde Göster</translation>
    </message>
</context>
<context>
    <name>ModuleScreenshots::ScreenshotSettingsView</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Views/ScreenshotSettingsView.cpp" line="+55"/>
        <source>Clear the search index?</source>
        <translation>Arama dizini temizlensin mi?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The recognized text is deleted. Your screenshot files are not touched.</source>
        <translation>Tanınan metin silinir. Ekran görüntüsü dosyalarınıza dokunulmaz.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Clear</source>
        <translation>Temizle</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Runs on this computer. Without it, the name comes from the first line of text.</source>
        <translation>Bu bilgisayarda çalışır. Model olmadan ad, metnin ilk satırından alınır.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This system has no on-device language model. Names come from the first line of text instead.</source>
        <translation>Bu sistemde cihaz üzerinde çalışan bir dil modeli yok. Adlar bunun yerine metnin ilk satırından alınır.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This computer has no on-device language model. Names come from the first line of text instead.</source>
        <translation>Bu bilgisayarda cihaz üzerinde çalışan bir dil modeli yok. Adlar bunun yerine metnin ilk satırından alınır.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The on-device language model is turned off. Names come from the first line of text instead.</source>
        <translation>Cihaz üzerindeki dil modeli kapalı. Adlar bunun yerine metnin ilk satırından alınır.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The model is still being prepared. Names come from the first line of text until it is ready.</source>
        <translation>Model hâlâ hazırlanıyor. Hazır olana kadar adlar metnin ilk satırından alınır.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Screenshots</source>
        <translation>Ekran Görüntüleri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Screenshots and their text never leave this computer.</source>
        <translation>Ekran görüntüleri ve metinleri hiçbir zaman bu bilgisayardan dışarı çıkmaz.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Folder</source>
        <translation>Klasör</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Choose…</source>
        <translation>Seç…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use the System Screenshot Folder</source>
        <translation>Sistemin Ekran Görüntüsü Klasörünü Kullan</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Brimvale can&apos;t read this folder. Check that it exists and can be read, or pick another folder.</source>
        <translation>Brimvale bu klasörü okuyamıyor. Var olduğunu ve okunabildiğini denetleyin ya da başka bir klasör seçin.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Show new screenshots in the notch</source>
        <translation>Yeni ekran görüntülerini çentikte göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drag the preview to drop the file into another app.</source>
        <translation>Dosyayı başka bir uygulamaya bırakmak için önizlemeyi sürükleyin.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Names</source>
        <translation>Adlar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Rename new screenshots after their content</source>
        <translation>Yeni ekran görüntülerini içeriklerine göre yeniden adlandır</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Off unless you turn it on. Every rename can be undone from the notch.</source>
        <translation>Siz açmadıkça kapalıdır. Her yeniden adlandırma çentikten geri alınabilir.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Write names with an on-device language model</source>
        <translation>Adları cihaz üzerindeki bir dil modeliyle yaz</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Search</source>
        <translation>Ara</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Existing screenshots are only read, never renamed.</source>
        <translation>Mevcut ekran görüntüleri yalnızca okunur, hiçbir zaman yeniden adlandırılmaz.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Searchable screenshots</source>
        <translation>Aranabilir ekran görüntüleri</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Read Text of Existing Screenshots</source>
        <translation>Mevcut Ekran Görüntülerinin Metnini Oku</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear Index…</source>
        <translation>Dizini Temizle…</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <location line="+77"/>
        <source>Reading text… %1 of %2</source>
        <translation>Metin okunuyor… %1 / %2</translation>
    </message>
</context>
<context>
    <name>ModuleScreenshots::ScreenshotSortingSection</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Views/ScreenshotSortingSection.cpp" line="+49"/>
        <source>Folders</source>
        <translation>Klasörler</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Sort new screenshots into folders</source>
        <translation>Yeni ekran görüntülerini klasörlere ayır</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The first rule whose words appear in the screenshot decides the folder.</source>
        <translation>Klasörü, sözcükleri ekran görüntüsünde geçen ilk kural belirler.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Add Rule</source>
        <translation>Kural Ekle</translation>
    </message>
    <message>
        <location line="+51"/>
        <location line="+1"/>
        <source>Folder</source>
        <translation>Klasör</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Words, separated by commas</source>
        <translation>Virgülle ayrılmış sözcükler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Words</source>
        <translation>Sözcükler</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Remove rule</source>
        <translation>Kuralı kaldır</translation>
    </message>
</context>
<context>
    <name>ModuleScreenshots::ScreenshotsModule</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Commands/ScreenshotsAnswers.cpp" line="+27"/>
        <source>The screenshot index is not available right now.</source>
        <translation>Ekran görüntüsü dizini şu anda kullanılamıyor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Screenshots</source>
        <translation>Ekran Görüntüleri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not available</source>
        <translation>Kullanılamıyor</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The latest screenshot is “%1”, from %2.</source>
        <translation>Son ekran görüntüsü “%1”; %2 tarihinde alındı.</translation>
    </message>
</context>
<context>
    <name>ModuleServerMonitor::ServerEditorView</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Views/ServerEditorView.cpp" line="+80"/>
        <source>Add Server</source>
        <translation>Sunucu Ekle</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Edit Server</source>
        <translation>Sunucuyu Düzenle</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Connection</source>
        <translation>Bağlantı</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Host can also be an alias from ~/.ssh/config. Only key-based logins work.</source>
        <translation>Ana makine, ~/.ssh/config içindeki bir takma ad da olabilir. Yalnızca anahtarla giriş çalışır.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>From your SSH config</source>
        <translation>SSH yapılandırmanızdan</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Host</source>
        <translation>Ana makine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>User</source>
        <translation>Kullanıcı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Test Connection</source>
        <translation>Bağlantıyı Sına</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Domains</source>
        <translation>Alan Adları</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The SSL certificate and the registration end date are checked once a day. Some registries, such as .tr, do not publish the date; enter it yourself for those.</source>
        <translation>SSL sertifikası ve kayıt bitiş tarihi günde bir kez denetlenir. .tr gibi bazı kayıt kuruluşları bu tarihi yayımlamaz; bunlar için tarihi kendiniz girin.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Add Domain</source>
        <translation>Alan Adı Ekle</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>HTTP Checks</source>
        <translation>HTTP Denetimleri</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Each URL is requested with every check and must answer with the given status code.</source>
        <translation>Her URL her denetimde istenir ve belirtilen durum koduyla yanıt vermelidir.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add URL</source>
        <translation>URL Ekle</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Save</source>
        <translation>Kaydet</translation>
    </message>
    <message>
        <location line="+109"/>
        <location line="+1"/>
        <source>Remove</source>
        <translation>Kaldır</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Enter the registration end date myself</source>
        <translation>Kayıt bitiş tarihini kendim gireyim</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Domain</source>
        <translation>Alan adı</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Registered until</source>
        <translation>Kayıt bitişi</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>This URL holds a password. It is stored as typed and sent with every check.</source>
        <translation>Bu URL bir parola içeriyor. Yazıldığı gibi saklanır ve her denetimde gönderilir.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>URL</source>
        <translation>URL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Expected status</source>
        <translation>Beklenen durum</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>Connected</source>
        <translation>Bağlandı</translation>
    </message>
</context>
<context>
    <name>ModuleServerMonitor::ServerSettingsView</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Views/ServerSettingsView.cpp" line="+104"/>
        <source>Servers</source>
        <translation>Sunucular</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Brimvale signs in with your own SSH keys through ssh-agent and never stores a password.</source>
        <translation>Brimvale, ssh-agent aracılığıyla kendi SSH anahtarlarınızla giriş yapar ve hiçbir zaman parola saklamaz.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add Server…</source>
        <translation>Sunucu Ekle…</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Brimvale is kept from servers on your local network. Allow Brimvale to reach the local network in your desktop&apos;s privacy settings.</source>
        <translation>Brimvale yerel ağınızdaki sunuculara erişemiyor. Masaüstünüzün gizlilik ayarlarından Brimvale&apos;nin yerel ağa erişmesine izin verin.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Open Desktop Settings</source>
        <translation>Masaüstü Ayarlarını Aç</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Alerts</source>
        <translation>Uyarılar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>You are also alerted when an SSL certificate has less than 14 days left, a domain less than 30, or a server stops responding.</source>
        <translation>Bir SSL sertifikasının 14 günden, bir alan adının 30 günden az süresi kaldığında ya da bir sunucu yanıt vermeyi kestiğinde de uyarılırsınız.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Check every</source>
        <translation>Denetim sıklığı</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Disk alert at</source>
        <translation>Disk uyarısı eşiği</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Memory alert at</source>
        <translation>Bellek uyarısı eşiği</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tell me when a server is back online</source>
        <translation>Bir sunucu yeniden çevrim içi olunca bana haber ver</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>1 second</source>
        <translation>1 saniye</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 seconds</source>
        <translation>%1 saniye</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>1 minute</source>
        <translation>1 dakika</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 minutes</source>
        <translation>%1 dakika</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>1 hour</source>
        <translation>1 saat</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 hours</source>
        <translation>%1 saat</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>Edit</source>
        <translation>Düzenle</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Remove %1</source>
        <translation>Kaldır: %1</translation>
    </message>
</context>
<context>
    <name>ModuleSettingsPage</name>
    <message>
        <location filename="../App/Settings/ModuleSettingsPage.cpp" line="+40"/>
        <source>Show notifications in the notch</source>
        <translation>Bildirimleri çentikte göster</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Allow…</source>
        <translation>İzin Ver…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Allowed</source>
        <translation>İzin verildi</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Permissions</source>
        <translation>İzinler</translation>
    </message>
</context>
<context>
    <name>ModuleShelf::ShelfCompactView</name>
    <message numerus="yes">
        <location filename="../Packages/ModuleShelf/Sources/ModuleShelf/Views/ShelfCompactView.cpp" line="+38"/>
        <source>%n files on the shelf</source>
        <translation>
            <numerusform>Rafta %n dosya</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ModuleShelf::ShelfDropArea</name>
    <message>
        <location filename="../Packages/ModuleShelf/Sources/ModuleShelf/Views/ShelfDropArea.cpp" line="+53"/>
        <source>Drop files on the notch to keep them here</source>
        <translation>Dosyaları burada tutmak için çentiğe bırakın</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Files stay where they are; the shelf only remembers them.</source>
        <translation>Dosyalar olduğu yerde kalır; raf yalnızca onları hatırlar.</translation>
    </message>
</context>
<context>
    <name>ModuleShelf::ShelfExpandedView</name>
    <message numerus="yes">
        <location filename="../Packages/ModuleShelf/Sources/ModuleShelf/Views/ShelfExpandedView.cpp" line="+94"/>
        <source>%n files</source>
        <translation>
            <numerusform>%n dosya</numerusform>
        </translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Send to Device</source>
        <translation>Cihaza Gönder</translation>
    </message>
    <message>
        <location line="-24"/>
        <source>Show in File Manager</source>
        <translation>Dosya Yöneticisinde Göster</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Clear</source>
        <translation>Temizle</translation>
    </message>
</context>
<context>
    <name>ModuleShelf::ShelfSettingsView</name>
    <message>
        <location filename="../Packages/ModuleShelf/Sources/ModuleShelf/Views/ShelfSettingsView.cpp" line="+19"/>
        <source>Shelf</source>
        <translation>Raf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Drag files onto the notch to keep them here. The shelf remembers where they are and never copies, moves or changes them. Dragging a browser tab, a link or text over the notch does not open it.</source>
        <translation>Dosyaları burada tutmak için çentiğe sürükleyin. Raf, dosyaların nerede olduğunu hatırlar; onları hiçbir zaman kopyalamaz, taşımaz ya da değiştirmez. Bir tarayıcı sekmesini, bağlantıyı ya da metni çentiğin üzerine sürüklemek onu açmaz.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Keep files on the shelf after quitting</source>
        <translation>Çıktıktan sonra dosyaları rafta tut</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show how many files are on the shelf next to the notch</source>
        <translation>Rafta kaç dosya olduğunu çentiğin yanında göster</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Clear the Shelf</source>
        <translation>Rafı Temizle</translation>
    </message>
</context>
<context>
    <name>ModuleShelf::ShelfTile</name>
    <message>
        <location filename="../Packages/ModuleShelf/Sources/ModuleShelf/Views/ShelfTile.cpp" line="+113"/>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show in File Manager</source>
        <translation>Dosya Yöneticisinde Göster</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Send to Device</source>
        <translation>Cihaza Gönder</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>Remove from Shelf</source>
        <translation>Raftan Kaldır</translation>
    </message>
</context>
<context>
    <name>ModuleShipments::ShipmentAddBar</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Views/ShipmentAddBar.cpp" line="+100"/>
        <source>Tracking number</source>
        <translation>Takip numarası</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Name (optional)</source>
        <translation>Ad (isteğe bağlı)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Enter the tracking number your carrier sent you.</source>
        <translation>Kargo firmanızın gönderdiği takip numarasını girin.</translation>
    </message>
</context>
<context>
    <name>ModuleShipments::ShipmentSettingsView</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Views/ShipmentSettingsView.cpp" line="+51"/>
        <source>Add a Shipment</source>
        <translation>Kargo Ekle</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Required</source>
        <translation>Gerekli</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Optional</source>
        <translation>İsteğe bağlı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tracking number</source>
        <translation>Takip numarası</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Carrier</source>
        <translation>Kargo Firması</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Enter the tracking number your carrier sent you.</source>
        <translation>Kargo firmanızın gönderdiği takip numarasını girin.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Add</source>
        <translation>Ekle</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>On the Way</source>
        <translation>Yolda</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tracking numbers stay on this computer. Nothing is sent anywhere until you open a carrier&apos;s tracking page. Some carriers ask for a security code on that page; for those the number is copied, ready to paste.</source>
        <translation>Takip numaraları bu bilgisayarda kalır. Bir kargo firmasının takip sayfasını açana dek hiçbir yere bir şey gönderilmez. Bazı firmalar o sayfada bir güvenlik kodu ister; bunlar için numara yapıştırılmaya hazır olarak kopyalanır.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No shipments on the way.</source>
        <translation>Yolda kargo yok.</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>Track Again</source>
        <translation>Yeniden Takip Et</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Track</source>
        <translation>Takip Et</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+44"/>
        <source>Delivered</source>
        <translation>Teslim edildi</translation>
    </message>
    <message>
        <location line="-35"/>
        <source>Remove %1</source>
        <translation>Kaldır: %1</translation>
    </message>
</context>
<context>
    <name>ModuleToggleRow</name>
    <message>
        <location filename="../App/Settings/ModuleToggleRow.cpp" line="+27"/>
        <source>Requires system version %1 or later.</source>
        <translation>Sistem sürümü %1 ya da sonrası gerekir.</translation>
    </message>
</context>
<context>
    <name>ModuleTools::FocusCard</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/Views/FocusCard.cpp" line="+45"/>
        <source>Focus</source>
        <translation>Odak</translation>
    </message>
    <message numerus="yes">
        <location line="+47"/>
        <source>%n min</source>
        <translation>
            <numerusform>%n dk</numerusform>
        </translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+3"/>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Resume</source>
        <translation>Sürdür</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Start</source>
        <translation>Başlat</translation>
    </message>
</context>
<context>
    <name>ModuleTools::FocusDonePeekView</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/Views/FocusDonePeekView.cpp" line="+39"/>
        <source>Focus time is up</source>
        <translation>Odak süresi doldu</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 min</source>
        <extracomment>%1 is a whole number of minutes.</extracomment>
        <translation>%1 dk</translation>
    </message>
</context>
<context>
    <name>ModuleTools::KeepAwakeCard</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/Views/KeepAwakeCard.cpp" line="+44"/>
        <source>Keep Awake</source>
        <translation>Uyanık Tut</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Turn Off</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>Until off</source>
        <translation>Süresiz</translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n hr</source>
        <translation>
            <numerusform>%n sa</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n min</source>
        <translation>
            <numerusform>%n dk</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The system did not allow it.</source>
        <translation>Sistem buna izin vermedi.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>On until you turn it off.</source>
        <translation>Siz kapatana dek açık.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Turns off in</source>
        <translation>Kapanmaya kalan</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The computer sleeps as usual.</source>
        <translation>Bilgisayar her zamanki gibi uyur.</translation>
    </message>
</context>
<context>
    <name>ModuleTools::KeepAwakeEndedPeekView</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/Views/KeepAwakeEndedPeekView.cpp" line="+32"/>
        <source>The computer can sleep again</source>
        <translation>Bilgisayar yeniden uyuyabilir</translation>
    </message>
</context>
<context>
    <name>ModuleTools::ToolsCompactView</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/Views/ToolsCompactView.cpp" line="+59"/>
        <source>Keep Awake</source>
        <translation>Uyanık Tut</translation>
    </message>
</context>
<context>
    <name>ModuleTools::ToolsSettingsView</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/Views/ToolsSettingsView.cpp" line="+20"/>
        <source>Focus</source>
        <translation>Odak</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play a sound when time is up</source>
        <translation>Süre dolunca ses çal</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Keep Awake</source>
        <translation>Uyanık Tut</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Closing the lid still puts the computer to sleep.</source>
        <translation>Kapağı kapatmak bilgisayarı yine de uyutur.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Keep the display on too</source>
        <translation>Ekranı da açık tut</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>When off, only the computer stays awake and the display can still go dark.</source>
        <translation>Kapalıyken yalnızca bilgisayar uyanık kalır; ekran yine de kararabilir.</translation>
    </message>
</context>
<context>
    <name>ModuleWindowLayouts::LayoutExpandedView</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Views/LayoutExpandedView.cpp" line="+49"/>
        <source>Accessibility access is needed</source>
        <translation>Erişilebilirlik erişimi gerekiyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>It lets Brimvale read and move window positions. Window contents are never read.</source>
        <translation>Brimvale&apos;nin pencere konumlarını okumasını ve taşımasını sağlar. Pencere içerikleri hiçbir zaman okunmaz.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Allow Access…</source>
        <translation>Erişime İzin Ver…</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Undo</source>
        <translation>Geri Al</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Save Layout</source>
        <translation>Düzeni Kaydet</translation>
    </message>
    <message>
        <location line="+85"/>
        <source>No layout for these displays yet</source>
        <translation>Bu ekranlar için henüz düzen yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Arrange your windows, then save the layout.</source>
        <translation>Pencerelerinizi yerleştirin, ardından düzeni kaydedin.</translation>
    </message>
</context>
<context>
    <name>ModuleWindowLayouts::LayoutSettingsRow</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Views/LayoutSettingsRow.cpp" line="+51"/>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Update</source>
        <translation>Güncelle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Replace with where the windows are now</source>
        <translation>Pencerelerin şu anki yerleriyle değiştir</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Automatic</source>
        <translation>Otomatik</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Delete layout %1</source>
        <translation>Düzeni sil: %1</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Delete the layout “%1”?</source>
        <translation>“%1” düzeni silinsin mi?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Your windows stay where they are.</source>
        <translation>Pencereleriniz olduğu yerde kalır.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
</context>
<context>
    <name>ModuleWindowLayouts::LayoutSettingsView</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Views/LayoutSettingsView.cpp" line="+24"/>
        <source>Display Changes</source>
        <translation>Ekran Değişiklikleri</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Restore the layout when displays change</source>
        <translation>Ekranlar değişince düzeni geri getir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When you connect or remove a monitor, the layout saved for that setup comes back. You can undo it from the notch.</source>
        <translation>Bir monitör bağladığınızda ya da çıkardığınızda o düzen için kaydedilmiş yerleşim geri gelir. Bunu çentikten geri alabilirsiniz.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Saved Layouts</source>
        <translation>Kayıtlı Düzenler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Only windows on the current workspace are saved. Minimized and full screen windows are skipped.</source>
        <translation>Yalnızca geçerli çalışma alanındaki pencereler kaydedilir. Simge durumuna küçültülmüş ve tam ekran pencereler atlanır.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>New layout</source>
        <translation>Yeni düzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save Current Windows</source>
        <translation>Geçerli Pencereleri Kaydet</translation>
    </message>
</context>
<context>
    <name>NotchKit::BatteryState</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Status/BatteryState.cpp" line="+85"/>
        <source>Charging</source>
        <translation>Şarj oluyor</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Plugged in</source>
        <translation>Prize takılı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>On battery</source>
        <translation>Pilde</translation>
    </message>
</context>
<context>
    <name>NotchKit::DeviceUsagePeekView</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/DeviceUsagePeekView.cpp" line="+70"/>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Off</source>
        <translation>Kapalı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>In use</source>
        <translation>Kullanımda</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 and others</source>
        <extracomment>%1 is the first of several applications using the microphone.</extracomment>
        <translation>%1 ve diğerleri</translation>
    </message>
</context>
<context>
    <name>NotchKit::DownloadPeekView</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/DownloadPeekView.cpp" line="+144"/>
        <source>Downloaded</source>
        <translation>İndirildi</translation>
    </message>
</context>
<context>
    <name>NotchKit::DownloadsAnnouncer</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/SystemEvents/DownloadsAnnouncer.cpp" line="+159"/>
        <source>Downloaded</source>
        <translation>İndirildi</translation>
    </message>
</context>
<context>
    <name>NotchKit::ExpandedView</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/ExpandedView.cpp" line="+104"/>
        <source>No modules are on</source>
        <translation>Açık modül yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Turn one on in settings.</source>
        <translation>Ayarlardan birini açın.</translation>
    </message>
</context>
<context>
    <name>NotchKit::InlineActivityRow</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/InlineActivityRow.cpp" line="+92"/>
        <source>Dismiss</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>NotchKit::IslandBatteryLabel</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/IslandBatteryLabel.cpp" line="+92"/>
        <source>Battery, power saver</source>
        <translation>Pil, güç tasarrufu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Battery, charging</source>
        <translation>Pil, şarj oluyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Battery</source>
        <translation>Pil</translation>
    </message>
</context>
<context>
    <name>NotchKit::IslandNetworkLabel</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/IslandNetworkLabel.cpp" line="+79"/>
        <source>%1/s</source>
        <extracomment>A network speed: a byte count (such as &quot;1.2 MB&quot;) per second.</extracomment>
        <translation>%1/sn</translation>
    </message>
</context>
<context>
    <name>NotchKit::IslandSettingsButton</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/IslandSettingsButton.cpp" line="+44"/>
        <location line="+1"/>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
</context>
<context>
    <name>NotchKit::IslandStripItem</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Status/IslandStripItem.cpp" line="+69"/>
        <source>Processor</source>
        <translation>İşlemci</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Memory</source>
        <translation>Bellek</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Free disk space</source>
        <translation>Boş disk alanı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Network speed</source>
        <translation>Ağ hızı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Battery</source>
        <translation>Pil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Date</source>
        <translation>Tarih</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Time</source>
        <translation>Saat</translation>
    </message>
</context>
<context>
    <name>NotchKit::NetworkPeekView</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/Views/NetworkPeekView.cpp" line="+91"/>
        <source>Down for %1</source>
        <translation>%1 süredir kesik</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>No internet</source>
        <translation>İnternet yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Internet is back</source>
        <translation>İnternet geri geldi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Connection lost</source>
        <translation>Bağlantı koptu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Connected again</source>
        <translation>Yeniden bağlandı</translation>
    </message>
</context>
<context>
    <name>NotchKit::NetworkState</name>
    <message>
        <location filename="../Packages/NotchKit/Sources/NotchKit/SystemEvents/NetworkState.cpp" line="+10"/>
        <source>Wi-Fi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ethernet</source>
        <translation>Ethernet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cellular</source>
        <translation>Hücresel</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Network</source>
        <translation>Ağ</translation>
    </message>
</context>
<context>
    <name>NotchSettingsPage</name>
    <message>
        <location filename="../App/Settings/NotchSettingsPage.cpp" line="+31"/>
        <source>Screen with a notch</source>
        <translation>Çentikli ekran</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Main screen</source>
        <translation>Ana ekran</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All screens</source>
        <translation>Tüm ekranlar</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Notch</source>
        <translation>Çentik</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>On a screen without a notch, a small pill appears at the top center instead.</source>
        <translation>Çentiksiz bir ekranda bunun yerine üst ortada küçük bir hap görünür.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Show on</source>
        <translation>Gösterileceği yer</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Notifications only</source>
        <translation>Yalnızca bildirimler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows short notifications and nothing else. Use this next to another app at the top of the screen.</source>
        <translation>Yalnızca kısa bildirimler gösterir. Ekranın üst kısmında başka bir uygulamayla birlikte kullanmak için.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Hide over full screen apps</source>
        <translation>Tam ekran uygulamaların üzerinde gizle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Critical alerts, such as a server going down, still appear.</source>
        <translation>Bir sunucunun çökmesi gibi kritik uyarılar yine de görünür.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Show in the Island</source>
        <translation>Adada Göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The connection is followed through this computer&apos;s network links. Without the internet check, a router that loses the internet while Wi-Fi stays connected is not noticed.</source>
        <translation>Bağlantı bu bilgisayarın ağ bağlantıları üzerinden izlenir. İnternet denetimi olmadan, Wi-Fi bağlı kalırken internetini kaybeden bir yönlendirici fark edilmez.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Internet connection</source>
        <translation>İnternet bağlantısı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When the connection drops and when it comes back.</source>
        <translation>Bağlantı koptuğunda ve geri geldiğinde.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Also check the internet</source>
        <translation>İnterneti de denetle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Every 30 seconds, asks the connectivity check page on %1 whether the internet answers. Nothing else is sent.</source>
        <translation>30 saniyede bir, %1 üzerindeki bağlantı denetimi sayfasına internetin yanıt verip vermediğini sorar. Başka hiçbir şey gönderilmez.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Charger</source>
        <translation>Şarj aleti</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When the charger is plugged in or out, with the battery&apos;s charge.</source>
        <translation>Şarj aleti takılıp çıkarıldığında, pilin doluluğuyla birlikte.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Downloads</source>
        <translation>İndirilenler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When a new file arrives in the Downloads folder; drag it straight out of the Island.</source>
        <translation>İndirilenler klasörüne yeni bir dosya geldiğinde; onu doğrudan adadan sürükleyip çıkarın.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Camera and microphone</source>
        <translation>Kamera ve mikrofon</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>When an app turns a camera or microphone on and off, and which app records, when the sound server says. Uses the same signal as the system&apos;s own indicators; nothing is recorded.</source>
        <translation>Bir uygulama kamerayı ya da mikrofonu açıp kapattığında ve ses sunucusu bildiriyorsa hangi uygulamanın kayıt yaptığı. Sistemin kendi göstergeleriyle aynı sinyali kullanır; hiçbir şey kaydedilmez.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Open Desktop Settings</source>
        <translation>Masaüstü Ayarlarını Aç</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The Downloads folder cannot be read</source>
        <translation>İndirilenler klasörü okunamıyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check that Brimvale can read the folder, then turn this off and on again.</source>
        <translation>Brimvale&apos;nin klasörü okuyabildiğini denetleyin, ardından bunu kapatıp yeniden açın.</translation>
    </message>
</context>
<context>
    <name>NowPlayingCard</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/NowPlayingCard.cpp" line="+186"/>
        <source>Previous Track</source>
        <translation>Önceki Parça</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+95"/>
        <source>Play</source>
        <translation>Oynat</translation>
    </message>
    <message>
        <location line="-94"/>
        <source>Next Track</source>
        <translation>Sonraki Parça</translation>
    </message>
    <message>
        <location line="+39"/>
        <location line="+182"/>
        <source>Open Settings</source>
        <translation>Ayarları Aç</translation>
    </message>
    <message>
        <location line="-128"/>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>To use the buttons, allow Brimvale to control %1 in your desktop&apos;s settings.</source>
        <translation>Düğmeleri kullanmak için masaüstünüzün ayarlarında Brimvale&apos;nin %1 uygulamasını denetlemesine izin verin.</translation>
    </message>
    <message>
        <location line="+97"/>
        <source>%1 is playing</source>
        <translation>%1 çalıyor</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Allow Brimvale to control %1 in your desktop&apos;s settings.</source>
        <translation>Masaüstünüzün ayarlarında Brimvale&apos;nin %1 uygulamasını denetlemesine izin verin.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Your desktop asks once to let Brimvale show the track and control %1.</source>
        <translation>Masaüstünüz, Brimvale&apos;nin parçayı göstermesine ve %1 uygulamasını denetlemesine izin vermek için bir kez sorar.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Show</source>
        <translation>Göster</translation>
    </message>
</context>
<context>
    <name>NowPlayingSettingsSection</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/NowPlayingSettingsSection.cpp" line="+20"/>
        <source>Now Playing</source>
        <translation>Şimdi Çalıyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The track is read from what the player announces to every app. The buttons use the player&apos;s own media controls. Spotify&apos;s album covers come from Spotify&apos;s own image server; nothing else leaves this computer.</source>
        <translation>Parça, oynatıcının tüm uygulamalara duyurduğu bilgiden okunur. Düğmeler oynatıcının kendi medya denetimlerini kullanır. Spotify albüm kapakları Spotify&apos;ın kendi görsel sunucusundan gelir; bunun dışında hiçbir şey bu bilgisayardan dışarı çıkmaz.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Show what Spotify or the music player plays</source>
        <translation>Spotify&apos;ın ya da müzik oynatıcısının çaldığını göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>With buttons to play, pause and skip, at the top of the mixer.</source>
        <translation>Mikserin üstünde oynatma, duraklatma ve atlama düğmeleriyle.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show the new track in the island</source>
        <translation>Yeni parçayı adada göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Briefly, when the track changes. Not while the player is in front.</source>
        <translation>Parça değiştiğinde kısa bir süre. Oynatıcı öndeyken gösterilmez.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Music player</source>
        <translation>Müzik oynatıcısı</translation>
    </message>
</context>
<context>
    <name>OnboardingModel</name>
    <message>
        <location filename="../App/Onboarding/OnboardingModel.cpp" line="+152"/>
        <source>Hello</source>
        <translation>Merhaba</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Your updates will show up right here</source>
        <translation>Güncellemeleriniz tam burada görünecek</translation>
    </message>
</context>
<context>
    <name>OnboardingModulesStep</name>
    <message>
        <location filename="../App/Onboarding/OnboardingModulesStep.cpp" line="+37"/>
        <source>Choose Your Modules</source>
        <translation>Modüllerinizi Seçin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>You can change this any time from the tray icon or in the settings.</source>
        <translation>Bunu istediğiniz zaman tepsi simgesinden ya da ayarlardan değiştirebilirsiniz.</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>Each module asks for the permissions it needs the first time you turn it on.</source>
        <translation>Her modül, gereken izinleri onu ilk açtığınızda ister.</translation>
    </message>
</context>
<context>
    <name>OnboardingPermissionsStep</name>
    <message>
        <location filename="../App/Onboarding/OnboardingPermissionsStep.cpp" line="+40"/>
        <source>Permissions</source>
        <translation>İzinler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Only for the modules you chose. You can skip any of them.</source>
        <translation>Yalnızca seçtiğiniz modüller için. İstediğinizi atlayabilirsiniz.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Allow…</source>
        <translation>İzin Ver…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Allowed</source>
        <translation>İzin verildi</translation>
    </message>
</context>
<context>
    <name>OnboardingReadyStep</name>
    <message>
        <location filename="../App/Onboarding/OnboardingReadyStep.cpp" line="+43"/>
        <source>You&apos;re All Set</source>
        <translation>Her Şey Hazır</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Move the pointer to the notch to open the island.</source>
        <translation>Adayı açmak için imleci çentiğe götürün.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Brimvale lives in the tray icon, whose menu holds the modules, settings and Quit. Without a tray, the island&apos;s gear opens the settings.</source>
        <translation>Brimvale, menüsünde modüller, ayarlar ve Çık komutu bulunan tepsi simgesinde yaşar. Tepsi yoksa ayarları adanın dişli simgesi açar.</translation>
    </message>
</context>
<context>
    <name>OnboardingView</name>
    <message>
        <location filename="../App/Onboarding/OnboardingView.cpp" line="+89"/>
        <source>Back</source>
        <translation>Geri</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Done</source>
        <translation>Bitti</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Continue</source>
        <translation>Devam</translation>
    </message>
</context>
<context>
    <name>OnboardingWelcomeStep</name>
    <message>
        <location filename="../App/Onboarding/OnboardingWelcomeStep.cpp" line="+71"/>
        <source>Welcome to Brimvale</source>
        <translation>Brimvale&apos;ye Hoş Geldiniz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A live information hub at the top of your screen.</source>
        <translation>Ekranınızın üst kısmında canlı bir bilgi merkezi.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Private</source>
        <translation>Gizlilik</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing about you leaves this computer. No telemetry, no account.</source>
        <translation>Sizinle ilgili hiçbir şey bu bilgisayardan dışarı çıkmaz. Telemetri yok, hesap yok.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Native and light</source>
        <translation>Yerel ve hafif</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Built for Linux. It uses almost nothing while idle.</source>
        <translation>Linux için yapıldı. Boştayken neredeyse hiç kaynak kullanmaz.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Modular</source>
        <translation>Modüler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Turn on only what you need. Each module works on its own.</source>
        <translation>Yalnızca gerekeni açın. Her modül kendi başına çalışır.</translation>
    </message>
</context>
<context>
    <name>OpenIslandIntent</name>
    <message>
        <location filename="../App/Intents/OpenIslandAction.cpp" line="+9"/>
        <source>Open Island</source>
        <translation>Adayı Aç</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Module</source>
        <translation>Modül</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Open the island on ${module}</source>
        <translation>Adayı ${module} sekmesinde aç</translation>
    </message>
</context>
<context>
    <name>PausePrompterIntent</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Commands/PrompterActions.cpp" line="+68"/>
        <source>Pause Prompter</source>
        <translation>Prompter&apos;ı Duraklat</translation>
    </message>
</context>
<context>
    <name>PermissionCopy</name>
    <message>
        <location filename="../App/Settings/PermissionCopy.cpp" line="+12"/>
        <source>Accessibility</source>
        <translation>Erişilebilirlik</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Window Layouts uses it to read where your windows are and to move them back.</source>
        <translation>Pencere Düzenleri bunu pencerelerinizin nerede olduğunu okumak ve onları geri taşımak için kullanır.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Window contents and what you type are never read.</source>
        <translation>Pencere içerikleri ve yazdıklarınız hiçbir zaman okunmaz.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Linux does not ask; it is used when your windows are first read.</source>
        <translation>Linux sormaz; pencereleriniz ilk okunduğunda kullanılır.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>System Audio</source>
        <translation>Sistem Sesi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio Mixer plays an app&apos;s sound back louder or quieter.</source>
        <translation>Ses Mikseri bir uygulamanın sesini daha yüksek ya da daha alçak çalar.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Audio is never recorded, stored or sent anywhere.</source>
        <translation>Ses hiçbir zaman kaydedilmez, saklanmaz ya da bir yere gönderilmez.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Linux does not ask; it is used when you first change a level.</source>
        <translation>Linux sormaz; bir düzeyi ilk değiştirdiğinizde kullanılır.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Notifications</source>
        <translation>Bildirimler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Server Monitor sends a system notification when a server goes down.</source>
        <translation>Sunucu İzleyici, bir sunucu çöktüğünde sistem bildirimi gönderir.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No marketing and no reminders. Only the alerts you asked for.</source>
        <translation>Pazarlama yok, hatırlatma yok. Yalnızca istediğiniz uyarılar.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Linux does not ask; it is used when the first alert is sent.</source>
        <translation>Linux sormaz; ilk uyarı gönderildiğinde kullanılır.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Screenshot Folder</source>
        <translation>Ekran Görüntüsü Klasörü</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Screenshots reads new screenshots in the folder you choose to find the text in them.</source>
        <translation>Ekran Görüntüleri, içlerindeki metni bulmak için seçtiğiniz klasördeki yeni ekran görüntülerini okur.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No other folder is touched, and nothing is uploaded.</source>
        <translation>Başka hiçbir klasöre dokunulmaz ve hiçbir şey yüklenmez.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Linux does not ask; it is used when the folder is first read.</source>
        <translation>Linux sormaz; klasör ilk okunduğunda kullanılır.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Calendars</source>
        <translation>Takvimler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Calendar shows your next event and its meeting link in the island.</source>
        <translation>Takvim, sıradaki etkinliğinizi ve toplantı bağlantısını adada gösterir.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Events are only read on this computer. Nothing is changed or sent anywhere.</source>
        <translation>Etkinlikler yalnızca bu bilgisayarda okunur. Hiçbir şey değiştirilmez ya da bir yere gönderilmez.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Linux does not ask; it is used when your calendars are first read.</source>
        <translation>Linux sormaz; takvimleriniz ilk okunduğunda kullanılır.</translation>
    </message>
</context>
<context>
    <name>PortEntity</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Commands/PortManagerActions.cpp" line="-38"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
</context>
<context>
    <name>PortExpandedView</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Views/PortExpandedView.cpp" line="+136"/>
        <source>Could not read the port list</source>
        <translation>Port listesi okunamadı</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>No listening ports</source>
        <translation>Dinleyen port yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Start a development server and it shows up here.</source>
        <translation>Bir geliştirme sunucusu başlatın; burada görünür.</translation>
    </message>
</context>
<context>
    <name>PortManagerModule</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/PortManagerModule.cpp" line="+43"/>
        <source>Port Manager</source>
        <translation>Port Yöneticisi</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Shows listening ports and stops their processes in one click.</source>
        <translation>Dinleyen portları gösterir ve süreçlerini tek tıkla durdurur.</translation>
    </message>
</context>
<context>
    <name>PortMonitor</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Monitoring/PortMonitor.cpp" line="+362"/>
        <source>%1 started</source>
        <translation>%1 başladı</translation>
    </message>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Views/NewPortPeekView.cpp" line="+20"/>
        <source>started</source>
        <translation>başladı</translation>
    </message>
</context>
<context>
    <name>PortRow</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Views/PortRow.cpp" line="+68"/>
        <source>This computer only</source>
        <translation>Yalnızca bu bilgisayar</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open to the network</source>
        <translation>Ağa açık</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Locked</source>
        <translation>Kilitli</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Open in browser</source>
        <translation>Tarayıcıda aç</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Stopping…</source>
        <translation>Durduruluyor…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Force Stop</source>
        <translation>Zorla Durdur</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Try Again</source>
        <translation>Yeniden Dene</translation>
    </message>
</context>
<context>
    <name>PortSummary</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Commands/PortSummary.cpp" line="+13"/>
        <source>Port %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No ports are listening.</source>
        <translation>Dinleyen port yok.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+12"/>
        <source>Ports</source>
        <translation>Portlar</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>None listening</source>
        <translation>Dinleyen yok</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>One port is listening: %1.</source>
        <translation>Bir port dinliyor: %1.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 ports are listening: %2.</source>
        <translation>%1 port dinliyor: %2.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>And %1 more.</source>
        <translation>Ve %1 port daha.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 listening</source>
        <translation>%1 dinliyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Nothing is listening on port %1.</source>
        <translation>%1 portunda dinleyen yok.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not in use</source>
        <translation>Kullanımda değil</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Port %1 belongs to %2, a system process that can&apos;t be stopped.</source>
        <translation>%1 portu, durdurulamayan bir sistem süreci olan %2 sürecine ait.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Protected</source>
        <translation>Korumalı</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 did not quit. Open the island to force it to stop.</source>
        <translation>%1 kapanmadı. Zorla durdurmak için adayı açın.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Still running</source>
        <translation>Hâlâ çalışıyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not stop %1 on port %2.</source>
        <translation>%2 portundaki %1 durdurulamadı.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not stop</source>
        <translation>Durdurulamadı</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Stopped %1 on port %2.</source>
        <translation>%2 portundaki %1 durduruldu.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stopped</source>
        <translation>Durduruldu</translation>
    </message>
</context>
<context>
    <name>Prayer</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/Prayer/Prayer.cpp" line="+10"/>
        <source>Fajr</source>
        <translation>İmsak</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sunrise</source>
        <translation>Güneş</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Dhuhr</source>
        <translation>Öğle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Asr</source>
        <translation>İkindi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Maghrib</source>
        <translation>Akşam</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Isha</source>
        <translation>Yatsı</translation>
    </message>
</context>
<context>
    <name>PrayerCard</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/Views/PrayerCard.cpp" line="+115"/>
        <source>%1 in</source>
        <extracomment>%1 is the name of the next prayer; the countdown follows.</extracomment>
        <translation>%1 vaktine</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>Selected</source>
        <translation>Seçili</translation>
    </message>
</context>
<context>
    <name>ProcessOwnerResolver</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Monitoring/ProcessOwnerResolver.cpp" line="+227"/>
        <source>Web browsers and web views</source>
        <translation>Web tarayıcıları ve web görünümleri</translation>
    </message>
</context>
<context>
    <name>PrompterAnswers</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Commands/PrompterAnswers.cpp" line="+17"/>
        <source>Prompter</source>
        <translation>Prompter</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Scrolling “%1” under the camera. Click the island to pause.</source>
        <translation>“%1” kameranın altında kayıyor. Duraklatmak için adaya tıklayın.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Scrolling</source>
        <translation>Kayıyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Resumed “%1”.</source>
        <translation>“%1” sürdürüldü.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Resumed</source>
        <translation>Sürdürüldü</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>“%1” is already scrolling.</source>
        <translation>“%1” zaten kayıyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Already scrolling</source>
        <translation>Zaten kayıyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Paused “%1”. Click the island to carry on.</source>
        <translation>“%1” duraklatıldı. Devam etmek için adaya tıklayın.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Paused</source>
        <translation>Duraklatıldı</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>“%1” is already paused.</source>
        <translation>“%1” zaten duraklatılmış.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Already paused</source>
        <translation>Zaten duraklatılmış</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Stopped “%1”.</source>
        <translation>“%1” durduruldu.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stopped</source>
        <translation>Durduruldu</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The prompter is not running.</source>
        <translation>Prompter çalışmıyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not running</source>
        <translation>Çalışmıyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>You have no scripts yet. Add one in Brimvale settings.</source>
        <translation>Henüz metniniz yok. Brimvale ayarlarından bir tane ekleyin.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No scripts</source>
        <translation>Metin yok</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>There is no script named “%1”.</source>
        <translation>“%1” adında bir metin yok.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not found</source>
        <translation>Bulunamadı</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1” is empty. Write something in Brimvale settings first.</source>
        <translation>“%1” boş. Önce Brimvale ayarlarında bir şeyler yazın.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Empty</source>
        <translation>Boş</translation>
    </message>
</context>
<context>
    <name>PrompterCompactView</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Views/PrompterCompactView.cpp" line="+119"/>
        <source>Prompter</source>
        <translation>Prompter</translation>
    </message>
</context>
<context>
    <name>PrompterDisplayCard</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Views/PrompterDisplayCard.cpp" line="+28"/>
        <source>Display</source>
        <translation>Görünüm</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Speed</source>
        <translation>Hız</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Text Size</source>
        <translation>Metin Boyutu</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Click the island to pause or resume.</source>
        <translation>Duraklatmak ya da sürdürmek için adaya tıklayın.</translation>
    </message>
</context>
<context>
    <name>PrompterExpandedView</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Views/PrompterExpandedView.cpp" line="+25"/>
        <source>No scripts yet</source>
        <translation>Henüz metin yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add one in settings.</source>
        <translation>Ayarlardan bir tane ekleyin.</translation>
    </message>
</context>
<context>
    <name>PrompterModule</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/PrompterModule.cpp" line="+51"/>
        <source>Prompter</source>
        <translation>Prompter</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Scrolls your script right under the camera.</source>
        <translation>Metninizi tam kameranın altında kaydırır.</translation>
    </message>
</context>
<context>
    <name>PrompterPlayer</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Playback/PrompterPlayer.cpp" line="+198"/>
        <source>Prompter</source>
        <translation>Prompter</translation>
    </message>
</context>
<context>
    <name>PrompterScript</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Models/PrompterScript.cpp" line="+44"/>
        <source>Untitled Script</source>
        <translation>Adsız Metin</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Empty</source>
        <translation>Boş</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1 word</source>
        <translation>1 sözcük</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 words</source>
        <translation>%1 sözcük</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>This text scrolls slowly right under the camera, so your eyes stay close to it while you talk.</source>
        <translation>Bu metin tam kameranın altında yavaşça kayar; böylece konuşurken gözleriniz kameraya yakın kalır.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Write your own scripts in Brimvale settings, under Prompter. You can keep up to ten.</source>
        <translation>Kendi metinlerinizi Brimvale ayarlarında, Prompter bölümünde yazın. En çok on metin saklayabilirsiniz.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Click the island to pause, and click again to carry on. Rest the pointer on it to change the speed or to stop.</source>
        <translation>Duraklatmak için adaya tıklayın, devam etmek için yeniden tıklayın. Hızı değiştirmek ya da durdurmak için imleci üzerinde tutun.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Pick the speed and the text size in the island&apos;s Prompter tab. Changes apply right away, without starting over.</source>
        <translation>Hızı ve metin boyutunu adanın Prompter sekmesinden seçin. Değişiklikler baştan başlamadan hemen uygulanır.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>When the text ends, the island closes by itself. Good luck with your call or recording!</source>
        <translation>Metin bitince ada kendiliğinden kapanır. Görüşmenizde ya da kaydınızda bol şans!</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>How to Use the Prompter</source>
        <translation>Prompter Nasıl Kullanılır</translation>
    </message>
</context>
<context>
    <name>PrompterScriptCard</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Views/PrompterScriptCard.cpp" line="+82"/>
        <location line="+41"/>
        <source>Script</source>
        <translation>Metin</translation>
    </message>
    <message>
        <location line="+117"/>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+6"/>
        <source>Play</source>
        <translation>Oynat</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Resume</source>
        <translation>Sürdür</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Starts when the island closes.</source>
        <translation>Ada kapanınca başlar.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Paused</source>
        <translation>Duraklatıldı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 left</source>
        <translation>%1 kaldı</translation>
    </message>
</context>
<context>
    <name>PrompterScriptStore</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Models/PrompterScriptStore.cpp" line="+262"/>
        <source>Script %1</source>
        <translation>Metin %1</translation>
    </message>
</context>
<context>
    <name>PrompterSettingsView</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Views/PrompterSettingsView.cpp" line="-151"/>
        <source>Remove “%1”</source>
        <translation>“%1” metnini kaldır</translation>
    </message>
</context>
<context>
    <name>PrompterShowcaseView</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Views/PrompterShowcaseView.cpp" line="+42"/>
        <source>Paused</source>
        <translation>Duraklatıldı</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>Slower</source>
        <translation>Daha yavaş</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Faster</source>
        <translation>Daha hızlı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
</context>
<context>
    <name>PrompterTextSize</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Models/PrompterScript.cpp" line="+17"/>
        <source>Small</source>
        <translation>Küçük</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Medium</source>
        <translation>Orta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large</source>
        <translation>Büyük</translation>
    </message>
</context>
<context>
    <name>ProvincePicker</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/Views/TurkeySettingsView.cpp" line="+72"/>
        <source>Province</source>
        <translation>İl</translation>
    </message>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/Views/ProvincePicker.cpp" line="+37"/>
        <source>Name or plate code</source>
        <translation>Ad ya da plaka kodu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Search</source>
        <translation>Ara</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>No province matches.</source>
        <translation>Eşleşen il yok.</translation>
    </message>
</context>
<context>
    <name>RateText</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/Rates/RateText.cpp" line="+66"/>
        <source>en</source>
        <comment>the language code of this translation</comment>
        <translation>tr</translation>
    </message>
</context>
<context>
    <name>RatesCard</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/Views/RatesCard.cpp" line="+55"/>
        <source>%1 (per %2)</source>
        <extracomment>%1 is a currency&apos;s name, %2 how many units its price is for.</extracomment>
        <translation>%1 (%2 birim için)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Exchange Rates</source>
        <translation>Döviz Kurları</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>Choose currencies in settings.</source>
        <translation>Para birimlerini ayarlardan seçin.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Not published</source>
        <translation>Yayımlanmadı</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>No rates yet.</source>
        <translation>Henüz kur yok.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>TCMB selling rates · updated %1</source>
        <translation>TCMB satış kurları · %1 güncellendi</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>TCMB&apos;s answer could not be read.</source>
        <translation>TCMB&apos;nin yanıtı okunamadı.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not reach TCMB.</source>
        <translation>TCMB&apos;ye ulaşılamadı.</translation>
    </message>
</context>
<context>
    <name>ReminderRow</name>
    <message>
        <location filename="../Packages/ModuleCalendar/Sources/ModuleCalendar/Views/ReminderRow.cpp" line="+35"/>
        <source>Overdue</source>
        <translation>Süresi geçti</translation>
    </message>
</context>
<context>
    <name>SSHClient</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Checks/SSHClient.cpp" line="+126"/>
        <source>ssh printed more than can be read; the output was cut off.</source>
        <translation>ssh okunabilecekten fazla çıktı verdi; çıktı kesildi.</translation>
    </message>
</context>
<context>
    <name>SavedLayout</name>
    <message numerus="yes">
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Models/SavedLayout.cpp" line="+21"/>
        <source>%n apps</source>
        <translation>
            <numerusform>%n uygulama</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n windows · %1</source>
        <translation>
            <numerusform>%n pencere · %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ScreenshotAssistant</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Pipeline/ScreenshotAssistant.cpp" line="+378"/>
        <source>Renamed</source>
        <translation>Yeniden adlandırıldı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Screenshot saved</source>
        <translation>Ekran görüntüsü kaydedildi</translation>
    </message>
</context>
<context>
    <name>ScreenshotPeekContent</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Views/ScreenshotPeekContent.cpp" line="+39"/>
        <source>Undo</source>
        <translation>Geri Al</translation>
    </message>
</context>
<context>
    <name>ScreenshotsModule</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Commands/ScreenshotsAnswers.cpp" line="-9"/>
        <source>No screenshots have been indexed yet.</source>
        <translation>Henüz hiçbir ekran görüntüsü dizine eklenmedi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+27"/>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/ScreenshotsModule.cpp" line="+58"/>
        <source>Screenshots</source>
        <translation>Ekran Görüntüleri</translation>
    </message>
    <message>
        <location line="-26"/>
        <source>None yet</source>
        <translation>Henüz yok</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 found</source>
        <translation>%1 bulundu</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>No screenshot mentions “%1”.</source>
        <translation>Hiçbir ekran görüntüsünde “%1” geçmiyor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>One screenshot mentions “%1”.</source>
        <translation>Bir ekran görüntüsünde “%1” geçiyor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 screenshots mention “%2”.</source>
        <translation>%1 ekran görüntüsünde “%2” geçiyor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>At least %1 screenshots mention “%2”.</source>
        <translation>En az %1 ekran görüntüsünde “%2” geçiyor.</translation>
    </message>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/ScreenshotsModule.cpp" line="+5"/>
        <source>Names your screenshots with on-device OCR and makes them searchable.</source>
        <translation>Ekran görüntülerinizi cihazdaki metin tanıma ile adlandırır ve aranabilir kılar.</translation>
    </message>
</context>
<context>
    <name>SearchScreenshotsIntent</name>
    <message>
        <location filename="../Packages/ModuleScreenshots/Sources/ModuleScreenshots/Commands/ScreenshotsActions.cpp" line="+30"/>
        <source>Search Screenshots</source>
        <translation>Ekran Görüntülerinde Ara</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Text</source>
        <translation>Metin</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Search screenshots for ${text}</source>
        <translation>Ekran görüntülerinde ${text} ara</translation>
    </message>
</context>
<context>
    <name>ServerAlertAnnouncer</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Monitoring/ServerAlertAnnouncer.cpp" line="+119"/>
        <source>Back online</source>
        <translation>Yeniden çevrim içi</translation>
    </message>
</context>
<context>
    <name>ServerCard</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Views/ServerCard.cpp" line="+193"/>
        <source>up %1</source>
        <translation>%1 süredir açık</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>CPU</source>
        <translation>İşlemci</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>RAM</source>
        <translation>RAM</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Disk</source>
        <translation>Disk</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>Check now</source>
        <translation>Şimdi denetle</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Checking…</source>
        <translation>Denetleniyor…</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Checked %1 ago</source>
        <translation>%1 önce denetlendi</translation>
    </message>
</context>
<context>
    <name>ServerCompactView</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Views/ServerCompactView.cpp" line="+63"/>
        <source>All good</source>
        <translation>Her şey yolunda</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Needs attention soon</source>
        <translation>Yakında ilgi gerekecek</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Needs attention</source>
        <translation>İlgi gerekiyor</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Servers</source>
        <translation>Sunucular</translation>
    </message>
</context>
<context>
    <name>ServerExpandedView</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Views/ServerExpandedView.cpp" line="+46"/>
        <source>No servers yet</source>
        <translation>Henüz sunucu yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add one in Settings → Server Monitor.</source>
        <translation>Ayarlar → Sunucu İzleyici bölümünden bir tane ekleyin.</translation>
    </message>
</context>
<context>
    <name>ServerFailure</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Views/ServerFailureExplanation.cpp" line="+12"/>
        <source>SSH key login failed. Password logins are not supported.</source>
        <translation>SSH anahtarıyla giriş başarısız oldu. Parolayla giriş desteklenmiyor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The server&apos;s host key is not trusted yet. Connect once with ssh in a terminal.</source>
        <translation>Sunucunun ana makine anahtarına henüz güvenilmiyor. Bir uçbirimde ssh ile bir kez bağlanın.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The host name could not be found.</source>
        <translation>Ana makine adı bulunamadı.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The server is not responding.</source>
        <translation>Sunucu yanıt vermiyor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Only Linux servers are supported.</source>
        <translation>Yalnızca Linux sunucuları destekleniyor.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The host, user or port is not valid.</source>
        <translation>Ana makine, kullanıcı ya da port geçerli değil.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Brimvale may not reach devices on your local network. Allow it in your desktop&apos;s privacy settings.</source>
        <translation>Brimvale yerel ağınızdaki cihazlara erişemiyor. Masaüstünüzün gizlilik ayarlarından izin verin.</translation>
    </message>
</context>
<context>
    <name>ServerIssue</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Models/ServerIssue.cpp" line="+8"/>
        <source>No response</source>
        <translation>Yanıt yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Local network</source>
        <translation>Yerel ağ</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Disk</source>
        <translation>Disk</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>RAM</source>
        <translation>RAM</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>SSL</source>
        <translation>SSL</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Domain</source>
        <translation>Alan adı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
</context>
<context>
    <name>ServerMonitorModule</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/ServerMonitorModule.cpp" line="+127"/>
        <source>Server Monitor</source>
        <translation>Sunucu İzleyici</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Watches your servers&apos; CPU, memory, disk, SSL and domain expiry.</source>
        <translation>Sunucularınızın işlemcisini, belleğini, diskini, SSL&apos;ini ve alan adı süresini izler.</translation>
    </message>
</context>
<context>
    <name>ServerStatusIntent</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Commands/ServerMonitorActions.cpp" line="+18"/>
        <source>Server Status</source>
        <translation>Sunucu Durumu</translation>
    </message>
</context>
<context>
    <name>ServerStatusSummary</name>
    <message>
        <location filename="../Packages/ModuleServerMonitor/Sources/ModuleServerMonitor/Commands/ServerStatusSummary.cpp" line="+21"/>
        <source>No servers have been added yet. Add one in Brimvale settings.</source>
        <translation>Henüz sunucu eklenmedi. Brimvale ayarlarından bir tane ekleyin.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Servers</source>
        <translation>Sunucular</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>None added</source>
        <translation>Eklenen yok</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 servers</source>
        <translation>%1 sunucu</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Needs attention</source>
        <translation>İlgi gerekiyor</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Another server also needs attention.</source>
        <translation>Başka bir sunucu da ilgi bekliyor.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 other servers also need attention.</source>
        <translation>%1 sunucu daha ilgi bekliyor.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The servers are still being checked. The island will show any problem.</source>
        <translation>Sunucular hâlâ denetleniyor. Bir sorun olursa ada gösterecek.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Checking…</source>
        <translation>Denetleniyor…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is fine.</source>
        <translation>%1 sorunsuz.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fine</source>
        <translation>Sorunsuz</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All %1 servers are fine.</source>
        <translation>%1 sunucunun tümü sorunsuz.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>All fine</source>
        <translation>Tümü sorunsuz</translation>
    </message>
</context>
<context>
    <name>SetAppVolumeIntent</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Commands/AudioMixerActions.cpp" line="+80"/>
        <source>Set App Volume</source>
        <translation>Uygulamanın Ses Düzeyini Ayarla</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>App</source>
        <translation>Uygulama</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Percent</source>
        <translation>Yüzde</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Set ${app} to ${percent} percent</source>
        <translation>${app} uygulamasının ses düzeyini yüzde ${percent} yap</translation>
    </message>
</context>
<context>
    <name>SetSoundOutputIntent</name>
    <message>
        <location line="-55"/>
        <source>Set Sound Output</source>
        <translation>Ses Çıkışını Ayarla</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Output</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Play sound through ${output}</source>
        <translation>Sesi ${output} üzerinden çal</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <location filename="../App/Settings/SettingsView.cpp" line="+127"/>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>General</source>
        <translation>Genel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Notch</source>
        <translation>Çentik</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Modules</source>
        <translation>Modüller</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <location filename="../App/Settings/SettingsWindow.cpp" line="+26"/>
        <source>Brimvale Settings</source>
        <translation>Brimvale Ayarları</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Changes are not being saved</source>
        <translation>Değişiklikler kaydedilmiyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Brimvale cannot write its settings file (the disk may be full or the folder read-only). Changes made now last only until Brimvale quits.</source>
        <translation>Brimvale ayar dosyasını yazamıyor (disk dolu ya da klasör salt okunur olabilir). Şimdi yapılan değişiklikler yalnızca Brimvale kapanana kadar geçerli.</translation>
    </message>
</context>
<context>
    <name>ShelfModule</name>
    <message>
        <location filename="../Packages/ModuleShelf/Sources/ModuleShelf/ShelfModule.cpp" line="+38"/>
        <source>Shelf</source>
        <translation>Raf</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Keeps files you drop on the notch, ready to drag out or send to a device.</source>
        <translation>Çentiğe bıraktığınız dosyaları sürükleyip çıkarmaya ya da bir cihaza göndermeye hazır tutar.</translation>
    </message>
</context>
<context>
    <name>ShipmentAddBar</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Views/ShipmentAddBar.cpp" line="+66"/>
        <source>Carrier</source>
        <translation>Kargo Firması</translation>
    </message>
</context>
<context>
    <name>ShipmentAnswers</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Commands/ShipmentAnswers.cpp" line="+13"/>
        <source>Shipments</source>
        <translation>Kargolar</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Opened %1 tracking for %2.</source>
        <translation>%2 için %1 takip sayfası açıldı.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Opened</source>
        <translation>Açıldı</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Opened %1 tracking for %2. The tracking number is copied; paste it on the page.</source>
        <translation>%2 için %1 takip sayfası açıldı. Takip numarası kopyalandı; sayfaya yapıştırın.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Number copied</source>
        <translation>Numara kopyalandı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not open the tracking page for %1.</source>
        <translation>%1 için takip sayfası açılamadı.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Could not open</source>
        <translation>Açılamadı</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>You are not tracking any shipments yet. Add one in the island.</source>
        <translation>Henüz takip ettiğiniz kargo yok. Adadan bir tane ekleyin.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>None yet</source>
        <translation>Henüz yok</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>That shipment is no longer saved.</source>
        <translation>Bu kargo artık kayıtlı değil.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not found</source>
        <translation>Bulunamadı</translation>
    </message>
    <message numerus="yes">
        <location line="+9"/>
        <source>You are tracking %n shipments: %1.</source>
        <translation>
            <numerusform>%n kargoyu takip ediyorsunuz: %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n on the way</source>
        <translation>
            <numerusform>%n kargo yolda</numerusform>
        </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Added %1 (%2) to your shipments.</source>
        <translation>%1 (%2) kargolarınıza eklendi.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Added</source>
        <translation>Eklendi</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is already in your shipments.</source>
        <translation>%1 zaten kargolarınızda.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Already added</source>
        <translation>Zaten ekli</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>That does not look like a tracking number.</source>
        <translation>Bu bir takip numarasına benzemiyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not added</source>
        <translation>Eklenmedi</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Marked %1 as delivered.</source>
        <translation>%1 teslim edildi olarak işaretlendi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delivered</source>
        <translation>Teslim edildi</translation>
    </message>
</context>
<context>
    <name>ShipmentEntity</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Commands/ShipmentsActions.cpp" line="+36"/>
        <source>Shipment</source>
        <translation>Kargo</translation>
    </message>
</context>
<context>
    <name>ShipmentExpandedView</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Views/ShipmentExpandedView.cpp" line="+253"/>
        <source>No shipments yet</source>
        <translation>Henüz kargo yok</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add a tracking number above. One click then opens its status on the carrier&apos;s site.</source>
        <translation>Yukarıya bir takip numarası ekleyin. Ardından tek tıkla kargo firmasının sitesinde durumu açılır.</translation>
    </message>
</context>
<context>
    <name>ShipmentRow</name>
    <message>
        <location line="-169"/>
        <source>Copy tracking number</source>
        <translation>Takip numarasını kopyala</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>Track</source>
        <translation>Takip Et</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Delivered</source>
        <translation>Teslim edildi</translation>
    </message>
</context>
<context>
    <name>ShipmentsModule</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/ShipmentsModule.cpp" line="+51"/>
        <source>Shipments</source>
        <translation>Kargolar</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Keeps your tracking numbers and opens each carrier&apos;s tracking page in one click.</source>
        <translation>Takip numaralarınızı saklar ve her kargo firmasının takip sayfasını tek tıkla açar.</translation>
    </message>
</context>
<context>
    <name>ShowStatusIntent</name>
    <message>
        <location filename="../App/Intents/StatusActions.cpp" line="-49"/>
        <source>Show Status in Brimvale</source>
        <translation>Brimvale&apos;de Durum Göster</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Source</source>
        <translation>Kaynak</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Title</source>
        <translation>Başlık</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Detail</source>
        <translation>Ayrıntı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Status</source>
        <translation>Durum</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Key</source>
        <translation>Anahtar</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Statuses with the same key replace each other.</source>
        <translation>Aynı anahtarlı durumlar birbirinin yerini alır.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show ${state} “${statusTitle}” from ${source}</source>
        <translation>${source} kaynağından ${state} “${statusTitle}” göster</translation>
    </message>
</context>
<context>
    <name>StartPrompterIntent</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Commands/PrompterActions.cpp" line="-18"/>
        <source>Start Prompter</source>
        <translation>Prompter&apos;ı Başlat</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Script</source>
        <translation>Metin</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Start the prompter with ${script}</source>
        <translation>Prompter&apos;ı ${script} ile başlat</translation>
    </message>
</context>
<context>
    <name>StatusAnswers</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Commands/StatusAnswers.cpp" line="+12"/>
        <source>Status Board</source>
        <translation>Durum Panosu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Too many updates</source>
        <translation>Çok fazla güncelleme</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cleared</source>
        <translation>Temizlendi</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Status Board is turned off. Turn it on in Brimvale&apos;s settings.</source>
        <translation>Durum Panosu kapalı. Brimvale ayarlarından açın.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Turned off</source>
        <translation>Kapalı</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Brimvale is not accepting statuses. Turn on “Accept statuses from automation and the command line” in Brimvale&apos;s Status Board settings.</source>
        <translation>Brimvale durum kabul etmiyor. Brimvale&apos;nin Durum Panosu ayarlarında “Otomasyondan ve komut satırından gelen durumları kabul et” seçeneğini açın.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Not accepting</source>
        <translation>Kabul etmiyor</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>A status needs a source and a title.</source>
        <translation>Bir durumun kaynağı ve başlığı olmalıdır.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not shown</source>
        <translation>Gösterilmedi</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Too many updates from %1. Try again in a minute.</source>
        <translation>%1 kaynağından çok fazla güncelleme geldi. Bir dakika sonra yeniden deneyin.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Too many updates. Try again in a minute.</source>
        <translation>Çok fazla güncelleme. Bir dakika sonra yeniden deneyin.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Shown in Brimvale: %1.</source>
        <translation>Brimvale&apos;de gösterildi: %1.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Updated in Brimvale: %1.</source>
        <translation>Brimvale&apos;de güncellendi: %1.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>There were no statuses to clear.</source>
        <translation>Temizlenecek durum yoktu.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing to clear</source>
        <translation>Temizlenecek bir şey yok</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cleared one status.</source>
        <translation>Bir durum temizlendi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cleared %1 statuses.</source>
        <translation>%1 durum temizlendi.</translation>
    </message>
</context>
<context>
    <name>StatusBoardBridge</name>
    <message>
        <location filename="../App/StatusBoard/StatusBoardBridge.cpp" line="+46"/>
        <source>This action is not available.</source>
        <translation>Bu eylem kullanılamıyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not available</source>
        <translation>Kullanılamıyor</translation>
    </message>
</context>
<context>
    <name>StatusBoardCompactView</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusBoardCompactView.cpp" line="+98"/>
        <source>Status Board</source>
        <translation>Durum Panosu</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Something failed</source>
        <translation>Bir şey başarısız oldu</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Waiting for you</source>
        <translation>Sizi bekliyor</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 running</source>
        <translation>%1 çalışıyor</translation>
    </message>
</context>
<context>
    <name>StatusBoardExpandedView</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusBoardExpandedView.cpp" line="+117"/>
        <source>No statuses yet</source>
        <translation>Henüz durum yok</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Not accepting statuses</source>
        <translation>Durum kabul edilmiyor</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>Send one with “Brimvale status” from a terminal or a script, or with the Show Status in Brimvale action.</source>
        <translation>Uçbirimden ya da bir betikten “Brimvale status” komutuyla veya Brimvale&apos;de Durum Göster eylemiyle bir durum gönderin.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Turn on “Accept statuses from automation and the command line” in Status Board settings.</source>
        <translation>Durum Panosu ayarlarında “Otomasyondan ve komut satırından gelen durumları kabul et” seçeneğini açın.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Newest first</source>
        <translation>En yeni önce</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Clear All</source>
        <translation>Tümünü Temizle</translation>
    </message>
</context>
<context>
    <name>StatusBoardModule</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/StatusBoardModule.cpp" line="+40"/>
        <source>Status Board</source>
        <translation>Durum Panosu</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Shows the status your scripts and coding agents send.</source>
        <translation>Betiklerinizin ve kodlama ajanlarınızın gönderdiği durumları gösterir.</translation>
    </message>
</context>
<context>
    <name>StatusBoardSettingsView</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusBoardSettingsView.cpp" line="+54"/>
        <source>Statuses are kept in memory only and disappear when Brimvale quits. Each sender gets at most 10 updates a minute.</source>
        <translation>Durumlar yalnızca bellekte tutulur ve Brimvale kapanınca silinir. Her gönderici dakikada en çok 10 güncelleme gönderebilir.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Accept statuses from automation and the command line</source>
        <translation>Otomasyondan ve komut satırından gelen durumları kabul et</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Any app on this computer can then show text here. Every status shows where it came from and can never run anything.</source>
        <translation>Böylece bu bilgisayardaki her uygulama burada metin gösterebilir. Her durum nereden geldiğini gösterir ve hiçbir zaman bir şey çalıştıramaz.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Pop Up in the Island</source>
        <translation>Adada Göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Every status also appears in the island&apos;s Status Board tab.</source>
        <translation>Her durum adanın Durum Panosu sekmesinde de görünür.</translation>
    </message>
</context>
<context>
    <name>StatusChannel</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Models/StatusChannel.cpp" line="+10"/>
        <source>Automation</source>
        <translation>Otomasyon</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Command line</source>
        <translation>Komut satırı</translation>
    </message>
</context>
<context>
    <name>StatusCodeExample</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusCodeExample.cpp" line="+35"/>
        <source>Copy</source>
        <translation>Kopyala</translation>
    </message>
</context>
<context>
    <name>StatusCommandLine</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/CommandLine/StatusCommandLine.cpp" line="+195"/>
        <source>Shows a short status in Brimvale.</source>
        <translation>Brimvale&apos;de kısa bir durum gösterir.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Usage:</source>
        <translation>Kullanım:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Statuses with the same source and key replace each other; without a key, the same title does.</source>
        <translation>Kaynağı ve anahtarı aynı olan durumlar birbirinin yerini alır; anahtar yoksa başlığı aynı olanlar alır.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Brimvale must be running, with “Accept statuses from automation and the command line” turned on in its Status Board settings.</source>
        <translation>Brimvale çalışıyor olmalı ve Durum Panosu ayarlarında “Otomasyondan ve komut satırından gelen durumları kabul et” açık olmalıdır.</translation>
    </message>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/CommandLine/StatusCommandLineError.cpp" line="+23"/>
        <source>Unknown option: %1. Run with --help to see the options.</source>
        <translation>Bilinmeyen seçenek: %1. Seçenekleri görmek için --help ile çalıştırın.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Unexpected argument: %1. Put text with spaces in quotes, such as --title &quot;Tests passed&quot;.</source>
        <translation>Beklenmeyen bağımsız değişken: %1. Boşluk içeren metni tırnak içine alın, örneğin --title &quot;Testler geçti&quot;.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 needs a value.</source>
        <translation>%1 bir değer gerektirir.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is given more than once.</source>
        <translation>%1 birden fazla kez verildi.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 is required.</source>
        <translation>%1 gereklidir.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 cannot be empty.</source>
        <translation>%1 boş olamaz.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Unknown state: %1. Use one of: running, waiting, done, failed, info.</source>
        <translation>Bilinmeyen durum: %1. Şunlardan birini kullanın: running, waiting, done, failed, info.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 cannot be used with --clear.</source>
        <translation>%1, --clear ile birlikte kullanılamaz.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Nothing to show. Give --source, --state and --title, or run with --help.</source>
        <translation>Gösterilecek bir şey yok. --source, --state ve --title verin ya da --help ile çalıştırın.</translation>
    </message>
</context>
<context>
    <name>StatusCommandLineMode</name>
    <message>
        <location filename="../App/StatusBoard/StatusCommandLineMode.cpp" line="+82"/>
        <source>Brimvale is not running. Open it, then try again.</source>
        <translation>Brimvale çalışmıyor. Açın, sonra yeniden deneyin.</translation>
    </message>
</context>
<context>
    <name>StatusSendExamples</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Views/StatusSendExamples.cpp" line="+147"/>
        <source>How to Send</source>
        <translation>Nasıl Gönderilir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A status is plain text. Nothing in it is ever run or opened.</source>
        <translation>Durum düz metindir. İçindeki hiçbir şey çalıştırılmaz ya da açılmaz.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>From a terminal or a script</source>
        <translation>Uçbirimden ya da bir betikten</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>From automation</source>
        <translation>Otomasyondan</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Add the “Show Status in Brimvale” action.</source>
        <translation>“Brimvale&apos;de Durum Göster” eylemini ekleyin.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>From Claude Code</source>
        <translation>Claude Code&apos;dan</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add this to ~/.claude/settings.json to see when Claude Code finishes or waits for you. If the file already has a “hooks” section, add these two entries to it.</source>
        <translation>Claude Code&apos;un ne zaman bitirdiğini ya da sizi beklediğini görmek için bunu ~/.claude/settings.json dosyasına ekleyin. Dosyada zaten bir “hooks” bölümü varsa bu iki girdiyi ona ekleyin.</translation>
    </message>
</context>
<context>
    <name>StatusStateOption</name>
    <message>
        <location filename="../App/Intents/StatusActions.cpp" line="-47"/>
        <source>Status</source>
        <translation>Durum</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Running</source>
        <translation>Çalışıyor</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Waiting for you</source>
        <translation>Sizi bekliyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Done</source>
        <translation>Bitti</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed</source>
        <translation>Başarısız</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Info</source>
        <translation>Bilgi</translation>
    </message>
</context>
<context>
    <name>StatusUpdate</name>
    <message>
        <location filename="../Packages/ModuleStatusBoard/Sources/ModuleStatusBoard/Models/StatusUpdate.cpp" line="+70"/>
        <source>Running</source>
        <translation>Çalışıyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Waiting</source>
        <translation>Bekliyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Done</source>
        <translation>Bitti</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Failed</source>
        <translation>Başarısız</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Info</source>
        <translation>Bilgi</translation>
    </message>
</context>
<context>
    <name>StopPortIntent</name>
    <message>
        <location filename="../Packages/ModulePortManager/Sources/ModulePortManager/Commands/PortManagerActions.cpp" line="+14"/>
        <source>Stop Port</source>
        <translation>Portu Durdur</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port</source>
        <translation>Port</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Stop the process on port ${port}</source>
        <translation>${port} portundaki süreci durdur</translation>
    </message>
</context>
<context>
    <name>StopPrompterIntent</name>
    <message>
        <location filename="../Packages/ModulePrompter/Sources/ModulePrompter/Commands/PrompterActions.cpp" line="+20"/>
        <source>Stop Prompter</source>
        <translation>Prompter&apos;ı Durdur</translation>
    </message>
</context>
<context>
    <name>StripEditorGallery</name>
    <message>
        <location filename="../App/Settings/StripEditor/StripEditorGallery.cpp" line="+100"/>
        <source>Default set</source>
        <translation>Varsayılan öğeler</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+4"/>
        <source>Restore Default Layout</source>
        <translation>Varsayılan Düzeni Geri Getir</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>In the top row. Click to select it there.</source>
        <translation>Üst satırda. Orada seçmek için tıklayın.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Click to add, or drag into the top row.</source>
        <translation>Eklemek için tıklayın ya da üst satıra sürükleyin.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>In the top row</source>
        <translation>Üst satırda</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not in the top row</source>
        <translation>Üst satırda değil</translation>
    </message>
    <message>
        <location line="+144"/>
        <source>Add to the Left Side</source>
        <translation>Sol Tarafa Ekle</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add to the Right Side</source>
        <translation>Sağ Tarafa Ekle</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Remove from Top Row</source>
        <translation>Üst Satırdan Kaldır</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Drag onto the top row to go back to the default layout.</source>
        <translation>Varsayılan düzene dönmek için üst satıra sürükleyin.</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>Drag your favorite items into the top row…</source>
        <translation>Sevdiğiniz öğeleri üst satıra sürükleyin…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>This Computer</source>
        <translation>Bu Bilgisayar</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Date and Time</source>
        <translation>Tarih ve Saat</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Modules</source>
        <translation>Modüller</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>…or drag the default set into the top row.</source>
        <translation>…ya da varsayılan öğeleri üst satıra sürükleyin.</translation>
    </message>
</context>
<context>
    <name>StripEditorItem</name>
    <message>
        <location filename="../App/Settings/StripEditor/StripEditorItem.cpp" line="+99"/>
        <source>%1: the module is off, so nothing shows.</source>
        <translation>%1: modül kapalı, bu yüzden hiçbir şey görünmez.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: doesn&apos;t fit, so the island hides it.</source>
        <translation>%1: sığmıyor, bu yüzden ada onu gizler.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: nothing to show right now. It appears in its place when there is.</source>
        <translation>%1: şu anda gösterecek bir şey yok. Olduğunda yerinde görünür.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Module is off</source>
        <translation>Modül kapalı</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Doesn&apos;t fit, hidden in the island</source>
        <translation>Sığmıyor, adada gizli</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shows only when it has something to show</source>
        <translation>Yalnızca gösterecek bir şey olduğunda görünür</translation>
    </message>
    <message>
        <location line="+116"/>
        <location filename="../App/Settings/StripEditor/StripItemAccessibility.cpp" line="+45"/>
        <source>Move Left</source>
        <translation>Sola Taşı</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../App/Settings/StripEditor/StripItemAccessibility.cpp" line="+4"/>
        <source>Move Right</source>
        <translation>Sağa Taşı</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Move to the Other Side</source>
        <translation>Öbür Tarafa Taşı</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../App/Settings/StripEditor/StripItemAccessibility.cpp" line="+5"/>
        <source>Remove from Top Row</source>
        <translation>Üst Satırdan Kaldır</translation>
    </message>
</context>
<context>
    <name>StripEditorRow</name>
    <message>
        <location filename="../App/Settings/StripEditor/StripEditorRow.cpp" line="+125"/>
        <source>The camera. Items never go under it.</source>
        <translation>Kamera. Öğeler hiçbir zaman altına girmez.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The settings button always stays at the far right.</source>
        <translation>Ayarlar düğmesi her zaman en sağda kalır.</translation>
    </message>
    <message>
        <location filename="../App/Settings/StripEditor/StripItemAccessibility.cpp" line="-33"/>
        <source>Top row</source>
        <translation>Üst satır</translation>
    </message>
</context>
<context>
    <name>StripEditorSheet</name>
    <message>
        <location filename="../App/Settings/StripEditor/StripEditorSheet.cpp" line="+42"/>
        <source>Top Row</source>
        <translation>Üst Satır</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Restore Default Layout</source>
        <translation>Varsayılan Düzeni Geri Getir</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Done</source>
        <translation>Bitti</translation>
    </message>
</context>
<context>
    <name>StripEditorStage</name>
    <message>
        <location filename="../App/Settings/StripEditor/StripEditorStage.cpp" line="+123"/>
        <source>Delete</source>
        <translation>Sil</translation>
    </message>
    <message>
        <location line="+194"/>
        <source>Move the selected item with the arrow keys, or remove it with Delete.</source>
        <translation>Seçili öğeyi ok tuşlarıyla taşıyın ya da Delete ile kaldırın.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Drag to reorder, or across the camera to the other side. Select an item to move it with the arrow keys or remove it with Delete.</source>
        <translation>Sırayı değiştirmek için sürükleyin ya da kameranın üzerinden öbür tarafa taşıyın. Bir öğeyi ok tuşlarıyla taşımak ya da Delete ile kaldırmak için seçin.</translation>
    </message>
    <message numerus="yes">
        <location line="+10"/>
        <source>%n item doesn&apos;t fit, so the island hides it. Items nearest the camera go first.</source>
        <translation>
            <numerusform>%n öğe sığmıyor, bu yüzden ada onu gizliyor. Önce kameraya en yakın öğeler gizlenir.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n items don&apos;t fit, so the island hides them. Items nearest the camera go first.</source>
        <translation>
            <numerusform>%n öğe sığmıyor, bu yüzden ada onları gizliyor. Önce kameraya en yakın öğeler gizlenir.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+8"/>
        <source>%n item takes no room until it has something to show, then appears in its place.</source>
        <translation>
            <numerusform>%n öğe gösterecek bir şeyi olana kadar yer kaplamaz, sonra yerinde görünür.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n items take no room until they have something to show, then appear in their place.</source>
        <translation>
            <numerusform>%n öğe gösterecek bir şeyleri olana kadar yer kaplamaz, sonra yerlerinde görünür.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ToggleAppMuteIntent</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Commands/AudioMixerActions.cpp" line="+21"/>
        <source>Mute or Unmute App</source>
        <translation>Uygulamanın Sesini Kapat veya Aç</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>App</source>
        <translation>Uygulama</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Mute or unmute ${app}</source>
        <translation>${app} uygulamasının sesini kapat veya aç</translation>
    </message>
</context>
<context>
    <name>ToggleMicrophoneIntent</name>
    <message>
        <location line="-17"/>
        <source>Mute or Unmute Microphone</source>
        <translation>Mikrofonu Sessize Al veya Aç</translation>
    </message>
</context>
<context>
    <name>ToolsModule</name>
    <message>
        <location filename="../Packages/ModuleTools/Sources/ModuleTools/ToolsModule.cpp" line="+51"/>
        <source>Tools</source>
        <translation>Araçlar</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Keeps the computer awake for a while and runs a focus timer.</source>
        <translation>Bilgisayarı bir süre uyanık tutar ve bir odak zamanlayıcısı çalıştırır.</translation>
    </message>
</context>
<context>
    <name>TurkeyModule</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/TurkeyModule.cpp" line="+59"/>
        <source>Türkiye</source>
        <translation>Türkiye</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Central Bank exchange rates and prayer times.</source>
        <translation>Merkez Bankası döviz kurları ve namaz vakitleri.</translation>
    </message>
</context>
<context>
    <name>TurkeySettingsView</name>
    <message>
        <location filename="../Packages/ModuleTurkey/Sources/ModuleTurkey/Views/TurkeySettingsView.cpp" line="-26"/>
        <source>Exchange Rates</source>
        <translation>Döviz Kurları</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Shown next to the notch and in the open island&apos;s top row.</source>
        <translation>Çentiğin yanında ve açık adanın üst satırında gösterilir.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show in the island&apos;s row</source>
        <translation>Adanın satırında göster</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Prayer Times</source>
        <translation>Namaz Vakitleri</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Calculated on this computer with Diyanet&apos;s method (Fajr at 18°, Isha at 17°, Asr at one shadow length, and Diyanet&apos;s minute adjustments) for the province center, in Türkiye time. They may differ from Diyanet&apos;s published times by up to 1 minute. No location is read and nothing is downloaded.</source>
        <translation>Bu bilgisayarda, Diyanet&apos;in yöntemiyle (imsak 18°, yatsı 17°, ikindi bir gölge boyu ve Diyanet&apos;in dakika düzeltmeleri) il merkezi için Türkiye saatiyle hesaplanır. Diyanet&apos;in yayımladığı vakitlerden en çok 1 dakika farklı olabilir. Konum okunmaz ve hiçbir şey indirilmez.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Notices</source>
        <translation>Bildirimler</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show prayer times in the island</source>
        <translation>Namaz vakitlerini adada göster</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>A short notice when each chosen time comes.</source>
        <translation>Seçilen her vakit geldiğinde kısa bir bildirim.</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>Selling rates from the Central Bank of the Republic of Türkiye (TCMB), published on weekdays around 15:30. They are brought in shortly after, and when the island opens with rates more than an hour old. Nothing about you is sent.</source>
        <translation>Türkiye Cumhuriyet Merkez Bankası&apos;nın (TCMB) hafta içi 15.30 dolaylarında yayımladığı satış kurları. Kısa süre sonra ve kurlar bir saatten eskiyken ada açıldığında alınır. Sizinle ilgili hiçbir şey gönderilmez.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Bulletin of %1, updated %2.</source>
        <extracomment>%1 is the bulletin&apos;s day, %2 when it was brought in.</extracomment>
        <translation>%1 bülteni, %2 güncellendi.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Nothing</source>
        <translation>Hiçbir şey</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Next prayer time</source>
        <translation>Sonraki namaz vakti</translation>
    </message>
</context>
<context>
    <name>UpdateSettingsSection</name>
    <message>
        <location filename="../App/Settings/UpdateSettingsSection.cpp" line="+19"/>
        <source>Check for new versions</source>
        <translation>Yeni sürümleri denetle</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Once a day Brimvale asks GitHub for the newest version number. Nothing about you or this computer is sent and nothing is installed: a new version shows in the island and here, and you download it yourself.</source>
        <translation>Brimvale günde bir kez GitHub&apos;a en yeni sürüm numarasını sorar. Sizinle ya da bu bilgisayarla ilgili hiçbir şey gönderilmez ve hiçbir şey kurulmaz: yeni bir sürüm adada ve burada görünür, onu kendiniz indirirsiniz.</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+69"/>
        <source>Updates</source>
        <translation>Güncellemeler</translation>
    </message>
    <message>
        <location line="-24"/>
        <source>Not checked yet</source>
        <translation>Henüz denetlenmedi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Checking…</source>
        <translation>Denetleniyor…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Brimvale is up to date</source>
        <translation>Brimvale güncel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Couldn&apos;t reach GitHub. Try again later.</source>
        <translation>GitHub&apos;a ulaşılamadı. Daha sonra yeniden deneyin.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Version %1 is available</source>
        <translation>Sürüm %1 kullanılabilir</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Last checked %1</source>
        <translation>Son denetim: %1</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>This build doesn&apos;t name a place to look for new versions.</source>
        <translation>Bu derleme yeni sürümlerin aranacağı bir yer belirtmiyor.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Download</source>
        <translation>İndir</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Check Now</source>
        <translation>Şimdi Denetle</translation>
    </message>
</context>
<context>
    <name>VolumeFeedback</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/VolumePeekView.cpp" line="+124"/>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Volume/VolumeFeedback.cpp" line="+102"/>
        <source>Volume</source>
        <translation>Ses Düzeyi</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Volume/VolumeFeedback.cpp" line="+15"/>
        <source>Muted</source>
        <translation>Sessiz</translation>
    </message>
</context>
<context>
    <name>VolumeKeyStatusRow</name>
    <message>
        <location filename="../Packages/ModuleAudioMixer/Sources/ModuleAudioMixer/Views/VolumeKeyStatusRow.cpp" line="+22"/>
        <source>Allow Access…</source>
        <translation>Erişime İzin Ver…</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The X11 display is needed</source>
        <translation>X11 ekranı gerekiyor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Until it can be reached, the desktop shows its own indicator. This turns on by itself once it can.</source>
        <translation>Ekrana ulaşılana kadar masaüstü kendi göstergesini gösterir. Ulaşılabildiğinde bu ayar kendiliğinden açılır.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The volume keys could not be taken over</source>
        <translation>Ses tuşları devralınamadı</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The desktop keeps handling them. Turn the setting off and on again to retry.</source>
        <translation>Onları masaüstü karşılamaya devam eder. Yeniden denemek için ayarı kapatıp yeniden açın.</translation>
    </message>
</context>
<context>
    <name>WhereIsMyShipmentIntent</name>
    <message>
        <location filename="../Packages/ModuleShipments/Sources/ModuleShipments/Commands/ShipmentsActions.cpp" line="+87"/>
        <source>Where Is My Shipment</source>
        <translation>Kargom Nerede</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Shipment</source>
        <translation>Kargo</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Where is ${shipment}</source>
        <translation>${shipment} nerede</translation>
    </message>
</context>
<context>
    <name>WindowLayoutActions</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Commands/WindowLayoutsActions.cpp" line="+54"/>
        <source>Window Layout</source>
        <translation>Pencere Düzeni</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Save Window Layout</source>
        <translation>Pencere Düzenini Kaydet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save the window layout as ${name}</source>
        <translation>Pencere düzenini ${name} adıyla kaydet</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Restore Window Layout</source>
        <translation>Pencere Düzenini Geri Getir</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Layout</source>
        <translation>Düzen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Restore ${layout}</source>
        <translation>${layout} düzenini geri getir</translation>
    </message>
</context>
<context>
    <name>WindowLayoutsModule</name>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/Commands/WindowLayoutsAnswers.cpp" line="+13"/>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/WindowLayoutsModule.cpp" line="+52"/>
        <source>Window Layouts</source>
        <translation>Pencere Düzenleri</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Window Layouts needs the Accessibility permission. Allow it in Brimvale settings.</source>
        <translation>Pencere Düzenleri&apos;nin Erişilebilirlik iznine ihtiyacı var. Brimvale ayarlarından izin verin.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Permission needed</source>
        <translation>İzin gerekiyor</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Window Layouts is busy with another layout. Try again in a moment.</source>
        <translation>Pencere Düzenleri başka bir düzenle meşgul. Biraz sonra yeniden deneyin.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Busy</source>
        <translation>Meşgul</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Window Layouts cannot reach the windows right now.</source>
        <translation>Pencere Düzenleri şu anda pencerelere erişemiyor.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No window access</source>
        <translation>Pencere erişimi yok</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>That layout no longer exists.</source>
        <translation>Bu düzen artık yok.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Not found</source>
        <translation>Bulunamadı</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No layout is saved for these displays yet.</source>
        <translation>Bu ekranlar için henüz kayıtlı düzen yok.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>None saved</source>
        <translation>Kayıtlı yok</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1” was saved for a different set of displays.</source>
        <translation>“%1” başka bir ekran düzeni için kaydedilmişti.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Other displays</source>
        <translation>Başka ekranlar</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>“%1” is already in place, or its windows are not open.</source>
        <translation>“%1” zaten yerinde ya da pencereleri açık değil.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Nothing to move</source>
        <translation>Taşınacak bir şey yok</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Moved one window into “%1”.</source>
        <translation>Bir pencere “%1” düzenine taşındı.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <source>Restored</source>
        <translation>Geri getirildi</translation>
    </message>
    <message numerus="yes">
        <location line="-2"/>
        <source>Moved %n windows into “%1”.</source>
        <translation>
            <numerusform>%n pencere “%1” düzenine taşındı.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+7"/>
        <source>There are no windows to save.</source>
        <translation>Kaydedilecek pencere yok.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Nothing to save</source>
        <translation>Kaydedilecek bir şey yok</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Saved “%1” with one window.</source>
        <translation>“%1” tek pencereyle kaydedildi.</translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>Saved “%1” with %n windows</source>
        <translation>
            <numerusform>“%1” %n pencereyle kaydedildi</numerusform>
        </translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Saved</source>
        <translation>Kaydedildi</translation>
    </message>
    <message>
        <location filename="../Packages/ModuleWindowLayouts/Sources/ModuleWindowLayouts/WindowLayoutsModule.cpp" line="+5"/>
        <source>Saves and restores window positions for each display setup.</source>
        <translation>Her ekran düzeni için pencere konumlarını kaydeder ve geri getirir.</translation>
    </message>
</context>
</TS>
