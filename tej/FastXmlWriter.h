#pragma once

#include <QString>
#include <QXmlStreamWriter>
#include <algorithm>
#include <vector>

// The calls of QXmlStreamWriter the file is written with, and the same characters out, with its automatic
// formatting (a line and a blank per level before each element, and before the end of an element that holds
// others) or without: written straight into a text, at a fraction of its cost over a file of hundreds of
// megabytes. A text holding a character that the file must escape is escaped by QXmlStreamWriter itself.
class FastXmlWriter {
public:
    FastXmlWriter(QString *out, bool formatted) : m_out(out), m_formatted(formatted) {}

    // From here on, the text written without the formatting is kept apart too (until unformatted()): the
    // start tag left open is closed first, so that it begins with what follows.
    void startUnformatted() {
        closeStart();
        m_unformattedFrom = m_out->size();
        m_indents.clear();
    }
    // What was written since startUnformatted(), without the lines and blanks of the formatting; the
    // formatting is no longer noted.
    QString takeUnformatted() {
        QString out;
        qsizetype from = m_unformattedFrom;
        for (const auto &[at, length] : m_indents) {
            out.append(QStringView(*m_out).sliced(from, at - from));
            from = at + length;
        }
        out.append(QStringView(*m_out).sliced(from));
        m_unformattedFrom = -1;
        m_indents.clear();
        return out;
    }

    void writeStartDocument() { put(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")); }
    void writeEndDocument() {
        while (!m_open.empty())
            writeEndElement();
        if (m_formatted)
            m_out->append(QLatin1Char('\n'));
    }
    void writeStartElement(const QString &name) {
        closeStart();
        indent(m_open.size());
        put(QLatin1Char('<'));
        put(name);
        m_open.push_back(name);
        m_inStart = true;
        m_lastWasStart = true;
    }
    void writeEmptyElement(const QString &name) {
        closeStart();
        indent(m_open.size());
        put(QLatin1Char('<'));
        put(name);
        m_inStart = m_inEmpty = true;
    }
    void writeAttribute(const QString &name, const QString &value) {
        put(QLatin1Char(' '));
        put(name);
        put(QLatin1String("=\""));
        if (plain(value))
            put(value);
        else
            put(escapedAttribute(value));
        put(QLatin1Char('"'));
    }
    void writeCharacters(const QString &text) {
        closeStart();
        if (plain(text))
            put(text);
        else
            put(escapedText(text));
    }
    void writeTextElement(const QString &name, const QString &text) {
        writeStartElement(name);
        writeCharacters(text);
        writeEndElement();
    }
    void writeEndElement() {
        if (m_inStart && !m_inEmpty) {
            put(QLatin1String("/>"));
            m_inStart = false;
        } else {
            closeStart();
            if (!m_lastWasStart)
                indent(m_open.size() - 1);
            put(QLatin1String("</"));
            put(m_open.back());
            put(QLatin1Char('>'));
        }
        m_open.pop_back();
        m_lastWasStart = false;
    }

private:
    void closeStart() {
        if (!m_inStart)
            return;
        if (m_inEmpty) {
            put(QLatin1String("/>"));
            m_lastWasStart = false;
        } else {
            put(QLatin1Char('>'));
        }
        m_inStart = m_inEmpty = false;
    }
    template <typename Text> void put(const Text &text) { m_out->append(text); }
    // A line, then a blank per level: the formatting, which the copy does not take.
    void indent(std::size_t level) {
        static const QString blanks(64, QLatin1Char(' '));
        if (!m_formatted)
            return;
        if (m_unformattedFrom >= 0)
            m_indents.emplace_back(m_out->size(), static_cast<qsizetype>(level) + 1);
        m_out->append(QLatin1Char('\n'));
        for (; level > 0; level -= std::min<std::size_t>(level, 64))
            m_out->append(QStringView(blanks).left(static_cast<qsizetype>(std::min<std::size_t>(level, 64))));
    }
    // Written as it stands: no character to escape, none that the file cannot carry.
    static bool plain(const QString &text) {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u == '<' || u == '>' || u == '&' || u == '"' || c.isSurrogate() || u >= 0xfffe)
                return false;
        }
        return true;
    }
    static QString escapedText(const QString &text) {
        QString out;
        QXmlStreamWriter w(&out);
        w.writeCharacters(text);
        return out;
    }
    static QString escapedAttribute(const QString &value) {
        QString out;
        QXmlStreamWriter w(&out);
        w.writeStartElement(QStringLiteral("a"));
        w.writeAttribute(QStringLiteral("v"), value);
        const qsizetype from = out.indexOf(QLatin1Char('"')) + 1;
        return out.mid(from, out.lastIndexOf(QLatin1Char('"')) - from);
    }

    QString *m_out;
    qsizetype m_unformattedFrom = -1;                       // none kept apart
    std::vector<std::pair<qsizetype, qsizetype>> m_indents; // where and how long, since startUnformatted()
    bool m_formatted;
    std::vector<QString> m_open; // the elements open, the outermost first
    bool m_inStart = false;      // the start tag of the last element is not closed yet
    bool m_inEmpty = false;      // ... and it is an empty element
    bool m_lastWasStart = false; // nothing but text since the last start tag
};
