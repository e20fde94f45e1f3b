#pragma once

#include <QString>
#include <QStringConverter>
#include <string_view>

namespace parleon {

// The program's UTF-8 text as a QString. A U+FEFF at the start is kept: QString::fromUtf8 would
// drop it as a byte-order mark, while here it is a character of the text.
inline QString ToQString(std::string_view text) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                     QStringConverter::Flag::ConvertInitialBom);
  return decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace parleon
