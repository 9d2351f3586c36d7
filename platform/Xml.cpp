/*
 * Turns the reader's flat run of start, text and end events into a tree of elements, keeping a
 * stack of pointers to the elements still open and dropping the whole tree if the text proves
 * malformed.
 */
#include "platform/Xml.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace platform {

std::optional<XmlElement> parseXml(std::string_view document)
{
    QXmlStreamReader reader(QByteArray(document.data(), qsizetype(document.size())));
    std::optional<XmlElement> root;
    std::vector<XmlElement*> open;   // the path from the root to the element being read
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement element{reader.name().toString().toStdString(), {}, {}};
            if (open.empty()) {
                root = std::move(element);
                open.push_back(&*root);
            } else {
                auto& siblings = open.back()->children;
                // Growing this vector may move its elements, but the stack holds no pointer to
                // them: earlier siblings were popped at their end tags.
                siblings.push_back(std::move(element));
                open.push_back(&siblings.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty()) open.back()->text += reader.text().toString().toStdString();
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !root) return std::nullopt;
    return root;
}

}
