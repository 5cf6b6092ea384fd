/*
 * Drops each '&' that has a character after it and keeps that character unexamined; a trailing '&'
 * stays.
 */
#include "dialog/mnemonic.h"

namespace dialog {

QString WithoutMnemonic(const QString& caption) {
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        plain += caption[i];
    }
    return plain;
}

}  // namespace dialog
