#include "core/config/options.h"

#include "core/config/language.h"

#include <algorithm>

namespace vantrel {

const std::array<FieldToken<NfoField>, 12> kNfoFieldTokens{{
    {nfoROZMIAR, "nfoROZMIAR"},
    {nfoILOSC_CD, "nfoILOSC_CD"},
    {nfoCVIDEO, "nfoCVIDEO"},
    {nfoROZDZIEL, "nfoROZDZIEL"},
    {nfoFPS, "nfoFPS"},
    {nfoCZAS, "nfoCZAS"},
    {nfoVBITRATE, "nfoVBITRATE"},
    {nfoCAUDIO, "nfoCAUDIO"},
    {nfoSAMPLE_R, "nfoSAMPLE_R"},
    {nfoABITRATE, "nfoABITRATE"},
    {nfoKANALY, "nfoKANALY"},
    {nfoSUBTYPE, "nfoSUBTYPE"},
}};

QString NfoFieldLabel(NfoField field, const std::function<QString(const QString&)>& lookup) {
    struct Label {
        NfoField field;
        const char16_t* text;
    };
    static constexpr Label kLabels[] = {
        {nfoROZMIAR, u"Rozmiar"},
        {nfoILOSC_CD, u"Ilość CD"},
        {nfoCVIDEO, u"Kodek Video"},
        {nfoROZDZIEL, u"Rozdzielczość"},
        {nfoFPS, u"FPS"},
        {nfoCZAS, u"Czas trwania"},
        {nfoVBITRATE, u"Video Bitrate"},
        {nfoCAUDIO, u"Kodek Audio"},
        {nfoSAMPLE_R, u"Sample Rate"},
        {nfoABITRATE, u"Audio Bitrate"},
        {nfoKANALY, u"Ilość Kanałów"},
        {nfoSUBTYPE, u"Typ napisów"},
    };
    for (const Label& label : kLabels) {
        if (label.field == field) {
            const QString text = QString::fromUtf16(label.text);
            return lookup ? lookup(text) : text;
        }
    }
    return {};
}

const std::array<FieldToken<NfoField>, 12> kNfoFieldWriteOrder{{
    {nfoILOSC_CD, "nfoILOSC_CD"},
    {nfoCVIDEO, "nfoCVIDEO"},
    {nfoROZDZIEL, "nfoROZDZIEL"},
    {nfoFPS, "nfoFPS"},
    {nfoCZAS, "nfoCZAS"},
    {nfoVBITRATE, "nfoVBITRATE"},
    {nfoCAUDIO, "nfoCAUDIO"},
    {nfoSAMPLE_R, "nfoSAMPLE_R"},
    {nfoABITRATE, "nfoABITRATE"},
    {nfoKANALY, "nfoKANALY"},
    {nfoROZMIAR, "nfoROZMIAR"},
    {nfoSUBTYPE, "nfoSUBTYPE"},
}};

const std::array<FieldToken<ExportField>, 12> kExportFieldTokens{{
    {plT_ORG, "plT_ORG"},
    {plT_PL, "plT_PL"},
    {plGATUNEK, "plGATUNEK"},
    {plROK_PROD, "plROK_PROD"},
    {plKRAJ, "plKRAJ"},
    {plREZYSER, "plREZYSER"},
    {plSCENARIU, "plSCENARIU"},
    {plZDJECIA, "plZDJECIA"},
    {plAKTORZY, "plAKTORZY"},
    {plMUZYKA, "plMUZYKA"},
    {plOPIS, "plOPIS"},
    {plFOTO, "plFOTO"},
}};

namespace {

template <typename Flags, typename Table> Flags parseTokens(const QString& list, const Table& table) {
    Flags result;
    for (const auto& entry : table) {
        // Case-sensitive substring, as the catalogue writes the tokens.
        if (list.contains(QLatin1String(entry.token)))
            result |= entry.bit;
    }
    return result;
}

template <typename Flags, typename Table> QString buildTokens(Flags fields, const Table& table) {
    QString result;
    for (const auto& entry : table) {
        if (fields.testFlag(entry.bit))
            result += QLatin1String(entry.token);
    }
    return result;
}

} // namespace

NfoFields ParseNfoList(const QString& list) {
    return parseTokens<NfoFields>(list, kNfoFieldTokens);
}
ExportFields ParseFieldsList(const QString& list) {
    return parseTokens<ExportFields>(list, kExportFieldTokens);
}
QString BuildNfoList(NfoFields fields) {
    return buildTokens(fields, kNfoFieldWriteOrder);
}
QString BuildFieldsList(ExportFields fields) {
    return buildTokens(fields, kExportFieldTokens);
}

WindowSize ParseWindowSize(const QString& token) {
    return token == QLatin1String(kWindowStateNormal) ? WindowSize::Normal : WindowSize::Maximized;
}

QString WindowSizeToken(WindowSize size) {
    return QLatin1String(size == WindowSize::Normal ? kWindowStateNormal : kWindowStateMaximized);
}

namespace {

QString geometryKeysText(const TOptions& options) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(options.Left)
        .arg(options.Top)
        .arg(options.Width)
        .arg(options.Height);
}

} // namespace

QRect TOptions::windowBounds() const {
    constexpr int kFar = 1000000;
    return QRect(std::clamp(Left, -kFar, kFar), std::clamp(Top, -kFar, kFar), std::clamp(Width, 0, kFar),
                 std::clamp(Height, 0, kFar));
}

QByteArray TOptions::windowState() const {
    const qsizetype separator = Geometry.indexOf(QLatin1Char(';'));
    if (separator < 0 || Geometry.left(separator) != geometryKeysText(*this))
        return {};
    return QByteArray::fromBase64(Geometry.mid(separator + 1).toLatin1());
}

void TOptions::storeWindow(bool maximized, const QRect& bounds, const QByteArray& state) {
    SizeG = maximized ? WindowSize::Maximized : WindowSize::Normal;
    Left = bounds.left();
    Top = bounds.top();
    Width = bounds.width();
    Height = bounds.height();
    Geometry = state.isEmpty()
                   ? QString()
                   : geometryKeysText(*this) + QLatin1Char(';') + QString::fromLatin1(state.toBase64());
}

QString SettingsFilePath(const QString& programFolder) {
    return programFolder + QStringLiteral("/SubTitle.ini");
}

QString LanguageFilePath(const QString& programFolder, const QString& lang) {
    const QString found = FindLanguageFile(programFolder, lang);
    return found.isEmpty() ? programFolder + QStringLiteral("/LanguageVT/") + lang + QStringLiteral(".lng")
                           : found;
}

} // namespace vantrel
