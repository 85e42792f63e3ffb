/*
 * Holds the fixed table of provinces and the lookups on it, by plate number and by typed search
 * text. The table is built once and shared: resolve hands out references into it, while withPlate
 * returns a copy. A search is trimmed, folded to plain lower case and then read either as a plate
 * number or as part of a name. Names go through the same folding at comparison time, so the table
 * can keep its proper Turkish spelling.
 */
#include <ModuleTurkey/Prayer/Province.h>

#include <HubCore/Text/TextFolding.h>

#include <QLocale>

#include <charconv>

namespace ModuleTurkey {

namespace {

// Reads an optional sign followed by ASCII digits and nothing else, so "+07" gives 7 while "7a",
// "-" and an empty text give none. Having no value tells matches to treat the text as a name.
std::optional<std::int64_t> decimalInteger(QStringView text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-'))
        i = 1;
    // This stops both an empty text and a lone sign, which also makes the read of text[0] below
    // valid.
    if (i == text.size())
        return std::nullopt;
    // A minus is carried over but a plus is dropped, because std::from_chars accepts only the
    // minus.
    QByteArray digits = text[0] == u'-' ? QByteArray("-") : QByteArray();
    for (; i < text.size(); ++i) {
        // The range test comes before the narrowing to char, so a digit of another script ends the
        // parse instead of being cut down to some other byte.
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        digits.append(char(text[i].unicode()));
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    // Digits that do not fit in 64 bits report an error here and give none, not a clipped number.
    if (error != std::errc() || end != digits.constData() + digits.size())
        return std::nullopt;
    return value;
}

// Returns a view into the caller's characters, so it is valid only as long as they are. Only the
// ends are cut: two spaces, "van" and a tab give start 2 and end 5, while spaces inside a name
// stay.
QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    // The bound is start, not 0, so a text of blanks alone ends with start equal to end and gives
    // an empty view.
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

const std::vector<Province>& Province::all()
{
    // Built on the first call and kept until the program ends, which is what lets resolve return
    // references. The rows must stay in plate order, since resolve falls back on the first one.
    static const std::vector<Province> table = {
        {1, QStringLiteral("Adana"), 36.99, 35.32},
        {2, QStringLiteral("Adıyaman"), 37.754, 38.268},
        {3, QStringLiteral("Afyonkarahisar"), 38.754, 30.532},
        {4, QStringLiteral("Ağrı"), 39.717, 43.036},
        {5, QStringLiteral("Amasya"), 40.655, 35.82},
        {6, QStringLiteral("Ankara"), 39.941, 32.845},
        {7, QStringLiteral("Antalya"), 36.884, 30.673},
        {8, QStringLiteral("Artvin"), 41.178, 41.81},
        {9, QStringLiteral("Aydın"), 37.854, 27.836},
        {10, QStringLiteral("Balıkesir"), 39.638, 27.868},
        {11, QStringLiteral("Bilecik"), 40.145, 29.977},
        {12, QStringLiteral("Bingöl"), 38.885, 40.481},
        {13, QStringLiteral("Bitlis"), 38.4, 42.099},
        {14, QStringLiteral("Bolu"), 40.734, 31.586},
        {15, QStringLiteral("Burdur"), 37.722, 30.273},
        {16, QStringLiteral("Bursa"), 40.183, 29.05},
        {17, QStringLiteral("Çanakkale"), 40.145, 26.393},
        {18, QStringLiteral("Çankırı"), 40.595, 33.609},
        {19, QStringLiteral("Çorum"), 40.556, 34.944},
        {20, QStringLiteral("Denizli"), 37.777, 29.073},
        {21, QStringLiteral("Diyarbakır"), 37.919, 40.213},
        {22, QStringLiteral("Edirne"), 41.677, 26.54},
        {23, QStringLiteral("Elazığ"), 38.671, 39.201},
        {24, QStringLiteral("Erzincan"), 39.74, 39.486},
        {25, QStringLiteral("Erzurum"), 39.899, 41.264},
        {26, QStringLiteral("Eskişehir"), 39.769, 30.508},
        {27, QStringLiteral("Gaziantep"), 37.066, 37.365},
        {28, QStringLiteral("Giresun"), 40.923, 38.38},
        {29, QStringLiteral("Gümüşhane"), 40.46, 39.466},
        {30, QStringLiteral("Hakkari"), 37.573, 43.727},
        {31, QStringLiteral("Hatay"), 36.202, 36.146},
        {32, QStringLiteral("Isparta"), 37.762, 30.544},
        {33, QStringLiteral("Mersin"), 36.795, 34.62},
        {34, QStringLiteral("İstanbul"), 41.015, 28.97},
        {35, QStringLiteral("İzmir"), 38.424, 27.131},
        {36, QStringLiteral("Kars"), 40.598, 43.08},
        {37, QStringLiteral("Kastamonu"), 41.379, 33.771},
        {38, QStringLiteral("Kayseri"), 38.728, 35.48},
        {39, QStringLiteral("Kırklareli"), 41.733, 27.211},
        {40, QStringLiteral("Kırşehir"), 39.14, 34.153},
        {41, QStringLiteral("Kocaeli"), 40.758, 29.922},
        {42, QStringLiteral("Konya"), 37.867, 32.481},
        {43, QStringLiteral("Kütahya"), 39.417, 29.969},
        {44, QStringLiteral("Malatya"), 38.345, 38.308},
        {45, QStringLiteral("Manisa"), 38.619, 27.418},
        {46, QStringLiteral("Kahramanmaraş"), 37.578, 36.923},
        {47, QStringLiteral("Mardin"), 37.312, 40.731},
        {48, QStringLiteral("Muğla"), 37.21, 28.347},
        {49, QStringLiteral("Muş"), 38.738, 41.48},
        {50, QStringLiteral("Nevşehir"), 38.624, 34.705},
        {51, QStringLiteral("Niğde"), 37.967, 34.666},
        {52, QStringLiteral("Ordu"), 40.983, 37.866},
        {53, QStringLiteral("Rize"), 41.02, 40.505},
        {54, QStringLiteral("Sakarya"), 40.772, 30.411},
        {55, QStringLiteral("Samsun"), 41.288, 36.318},
        {56, QStringLiteral("Siirt"), 37.929, 41.928},
        {57, QStringLiteral("Sinop"), 42.026, 35.144},
        {58, QStringLiteral("Sivas"), 39.753, 37.01},
        {59, QStringLiteral("Tekirdağ"), 40.973, 27.503},
        {60, QStringLiteral("Tokat"), 40.312, 36.548},
        {61, QStringLiteral("Trabzon"), 41.0, 39.687},
        {62, QStringLiteral("Tunceli"), 39.098, 39.541},
        {63, QStringLiteral("Şanlıurfa"), 37.155, 38.781},
        {64, QStringLiteral("Uşak"), 38.667, 29.394},
        {65, QStringLiteral("Van"), 38.494, 43.375},
        {66, QStringLiteral("Yozgat"), 39.82, 34.794},
        {67, QStringLiteral("Zonguldak"), 41.456, 31.774},
        {68, QStringLiteral("Aksaray"), 38.369, 34.026},
        {69, QStringLiteral("Bayburt"), 40.26, 40.217},
        {70, QStringLiteral("Karaman"), 37.181, 33.209},
        {71, QStringLiteral("Kırıkkale"), 39.842, 33.498},
        {72, QStringLiteral("Batman"), 37.876, 41.099},
        {73, QStringLiteral("Şırnak"), 37.516, 42.448},
        {74, QStringLiteral("Bartın"), 41.629, 32.323},
        {75, QStringLiteral("Ardahan"), 41.115, 42.696},
        {76, QStringLiteral("Iğdır"), 39.917, 44.035},
        {77, QStringLiteral("Yalova"), 40.655, 29.252},
        {78, QStringLiteral("Karabük"), 41.19, 32.601},
        {79, QStringLiteral("Kilis"), 36.718, 37.103},
        {80, QStringLiteral("Osmaniye"), 37.068, 36.238},
        {81, QStringLiteral("Düzce"), 40.834, 31.156},
    };
    return table;
}

std::optional<Province> Province::withPlate(std::int64_t plate)
{
    // The plate is compared as a 64-bit value, so a huge number finds nothing instead of wrapping
    // round to a real plate.
    for (const Province& province : all()) {
        if (province.plate == plate)
            return province;
    }
    return std::nullopt;
}

const Province& Province::resolve(std::int64_t plate)
{
    const std::vector<Province>& table = all();
    // Two passes over the table: the asked plate, then 34. A plate of 0 or 82 matches no row in
    // the first pass and ends at İstanbul in the second, so a caller needs no check of its own.
    for (std::int64_t wanted : {plate, std::int64_t(34)}) {
        for (const Province& province : table) {
            if (province.plate == wanted)
                return province;
        }
    }
    // Reached only if the table had no row 34; it keeps the returned reference valid even then.
    return table.front();
}

QString Province::fold(QStringView text)
{
    // Turkish casing first (I -> ı, İ -> i), then ı and i are one letter, then the marks go.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QString lowered = turkish.toLower(text.toString());
    lowered.replace(QChar(0x0131), QLatin1Char('i'));
    return HubCore::TextFolding::fold(lowered);
}

bool Province::matches(QStringView search) const
{
    // Trimming first makes a search of blanks alone count as empty, and so match every province.
    const QString folded = fold(trimSpacesAndTabs(search));
    if (folded.isEmpty())
        return true;
    // A number must equal the plate in full, so "3" finds Afyonkarahisar but not plate 34.
    if (const auto number = decimalInteger(folded))
        return *number == plate;
    // Both sides are folded, so they meet in the same spelling, and the part may stand anywhere:
    // "kale" finds both Çanakkale and Kırıkkale.
    return fold(name).contains(folded);
}

} // namespace ModuleTurkey
