/*
 * Asks the user for a whole number through a UserDialogs input box. The short form fills in the
 * program title and the current value as text, then hands off to the full form. The full form
 * trims, parses and range-checks the answer, and shows a message for each refusal.
 */
#include "NumberInput.h"

#include "texts.h"

namespace vextor {

namespace t = base_texts;

std::optional<int> askWholeNumber(UserDialogs& dialogs, const QString& prompt, int current, int min,
                                  int max) {
    return askWholeNumber(dialogs, QString::fromUtf8(t::kProgramTitle), prompt, QString::number(current), min,
                          max);
}

std::optional<int> askWholeNumber(UserDialogs& dialogs, const QString& caption, const QString& prompt,
                                  const QString& initial, int min, int max) {
    const auto answer = dialogs.inputText(caption, prompt, initial);
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    // Read as long long, so a text past the int range still parses and gets the range message
    // rather than the format one. The cast below then always stays within int.
    const long long value = answer->trimmed().toLongLong(&ok);
    if (!ok) {
        dialogs.message(QString::fromUtf8(t::kInputError));
        return std::nullopt;
    }
    if (value < min || value > max) {
        dialogs.message(QString::fromUtf8(t::kOutOfRange));
        return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace vextor
