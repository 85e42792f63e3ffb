/*
 * Builds bulletin documents as bytes for the fetcher and parser tests. The pieces nest: currency()
 * makes an element, document() wraps elements in the declaration and root, and usual() joins both
 * into a valid two-currency bulletin. Nothing is escaped or checked, so callers can also build
 * broken input.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace BulletinFixtures {

// One currency element in the feed's shape.
inline QByteArray currency(const QByteArray& code, const QByteArray& unit, const QByteArray& forexSelling,
                           const QByteArray& isim = "ABD DOLARI", const QByteArray& name = "US DOLLAR")
{
    return "<Currency CrossOrder=\"0\" Kod=\"" + code + "\" CurrencyCode=\"" + code
           + "\">"
             "<Unit>"
           + unit + "</Unit><Isim>" + isim + "</Isim><CurrencyName>" + name
           + "</CurrencyName>"
             "<ForexBuying>36.4512</ForexBuying><ForexSelling>"
           + forexSelling
           + "</ForexSelling>"
             "<BanknoteBuying>36.4257</BanknoteBuying><BanknoteSelling>36.5059</BanknoteSelling>"
             "<CrossRateUSD/><CrossRateOther/></Currency>";
}

// The encoding argument changes only the declaration, not the bytes. The spaces around the
// bulletin number are there for the parser to trim.
inline QByteArray document(const QByteArray& body, const QByteArray& tarih = "20.03.2024",
                           const QByteArray& date = "03/20/2024", const QByteArray& encoding = "UTF-8")
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding
           + "\"?>\n"
             "<?xml-stylesheet type=\"text/xsl\" href=\"isokur.xsl\"?>\n"
             "<Tarih_Date Tarih=\""
           + tarih + "\" Date=\"" + date + "\" Bulten_No=\" 2024/55 \">\n" + body + "</Tarih_Date>\n";
}

inline QByteArray usual()
{
    return document(currency("USD", "1", "36.5169") + currency("JPY", "100", "24.2143", "JAPON YENİ", "JAPENESE YEN"));
}

// The same document in ISO-8859-9, as the bank has served it at times.
inline QByteArray latinTurkish(const QString& text)
{
    // The codec may be missing from a Qt build; the empty result lets callers notice. The text
    // must already declare ISO-8859-9.
    QStringEncoder encoder("ISO-8859-9");
    if (!encoder.isValid())
        return {};
    return encoder.encode(text);
}

} // namespace BulletinFixtures
