/*
 * Parses the command line's broker URL in order: the scheme, which also sets TLS and its default
 * port; the authority up to the first '/'; the host, bracketed or not; an optional port; and a
 * topic prefix checked level by level. The first rule broken returns nullopt with its reason in
 * error. topicLevel turns free text into one topic level by replacement, never by refusal.
 */
#include "BrokerUrl.h"

#include <QStringList>

namespace vextor::mqtt {

namespace {

// The loop catches wildcards, control characters and NUL; the final test catches an empty level,
// as between two slashes.
bool badLevel(const QString& level) {
    for (const QChar c : level)
        if (c == QLatin1Char('+') || c == QLatin1Char('#') || c.category() == QChar::Other_Control ||
            c.isNull())
            return true;
    return level.isEmpty();
}

} // namespace

std::optional<BrokerUrl> parseBrokerUrl(const QString& text, QString& error) {
    BrokerUrl url;
    QString rest;
    if (text.startsWith(QStringLiteral("mqtt://"))) {
        rest = text.mid(7);
    } else if (text.startsWith(QStringLiteral("mqtts://"))) {
        url.tls = true;
        url.port = kMqttsPort;
        rest = text.mid(8);
    } else {
        error = QStringLiteral(
                    "the broker must be given as mqtt://HOST[:PORT][/PREFIX] or mqtts://..., not \"%1\"")
                    .arg(text);
        return std::nullopt;
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash < 0 ? rest : rest.left(slash);
    const QString path = slash < 0 ? QString() : rest.mid(slash + 1);
    if (authority.contains(QLatin1Char('@'))) {
        error = QStringLiteral("the broker URL holds no user or password: give --mqtt-user, and the password "
                               "in VEXTOR_MQTT_PASSWORD");
        return std::nullopt;
    }
    QString portText;
    bool portGiven = false;
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close < 0) {
            error = QStringLiteral("the broker's IPv6 address lacks its closing \"]\": \"%1\"").arg(text);
            return std::nullopt;
        }
        // For "[::1]:8883" close is 4: host "::1", after ":8883", port text "8883". "[::1]:" gives
        // an empty port text, refused below.
        url.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(QLatin1Char(':'))) {
            error = QStringLiteral("unexpected \"%1\" after the broker's address").arg(after);
            return std::nullopt;
        }
        portGiven = !after.isEmpty();
        portText = after.mid(1);
    } else {
        // Without brackets the first colon starts the port, so an unbracketed IPv6 address fails
        // as an empty host or a bad port.
        const qsizetype colon = authority.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            portGiven = true;
            portText = authority.mid(colon + 1);
            authority.truncate(colon);
        }
        url.host = authority;
    }
    static const QString hostForbidden = QStringLiteral(" \t\r\n/?#[]");
    bool hostOk = !url.host.isEmpty();
    for (const QChar c : url.host)
        if (hostForbidden.contains(c) || c.category() == QChar::Other_Control)
            hostOk = false;
    if (!hostOk) {
        error = QStringLiteral("the broker URL \"%1\" names no host").arg(text);
        return std::nullopt;
    }
    if (portGiven) {
        // isDigit also accepts digits of other scripts, hence the ASCII test; more than five
        // characters never reach toInt, so "000001" is refused while "99999" parses and fails the
        // range.
        bool ok = !portText.isEmpty();
        for (const QChar c : portText)
            ok = ok && c.isDigit() && c.unicode() < 128;
        const int port = ok && portText.size() <= 5 ? portText.toInt(&ok) : 0;
        if (!ok || port < 1 || port > 65535) {
            error = QStringLiteral("the broker's port must be a number from 1 to 65535, not \"%1\"")
                        .arg(portText);
            return std::nullopt;
        }
        url.port = port;
    }
    // Trailing slashes are dropped: "a/b/" gives "a/b", and a path of slashes alone leaves the
    // default prefix.
    QString prefix = path;
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (!prefix.isEmpty()) {
        for (const QString& level : prefix.split(QLatin1Char('/')))
            if (badLevel(level)) {
                error = QStringLiteral("the topic prefix \"%1\" must be levels without \"+\", \"#\" or an "
                                       "empty level")
                            .arg(path);
                return std::nullopt;
            }
        if (prefix.startsWith(QLatin1Char('$'))) {
            error = QStringLiteral("the topic prefix \"%1\" must not begin with \"$\": those topics are the "
                                   "broker's own")
                        .arg(path);
            return std::nullopt;
        }
        url.prefix = prefix;
    }
    return url;
}

QString topicLevel(const QString& name) {
    QString level;
    // Trimmed, then each unsafe character becomes one '_': "Boiler 2/A" gives "Boiler_2_A"; a
    // character beyond the basic plane gives two, one per surrogate half.
    for (const QChar c : name.trimmed()) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('+') || c == QLatin1Char('#') ||
                            c.isSpace() || c.isNull() || c.category() == QChar::Other_Control ||
                            c.category() == QChar::Other_Format || c.isSurrogate();
        level += unsafe ? QLatin1Char('_') : c;
    }
    if (level.startsWith(QLatin1Char('$')))
        level[0] = QLatin1Char('_');
    // A topic is at most 65535 bytes; a level of 100 characters leaves plenty for the rest.
    level.truncate(100);
    // Each character maps to one, so this is empty only for a name that was blank.
    return level.isEmpty() ? QStringLiteral("device") : level;
}

} // namespace vextor::mqtt
