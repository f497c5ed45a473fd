/*
 * Reads a definition's text from a Qt resource or file path, and fills a form by parsing such text
 * and handing the tree to the binder.
 */
#include "forms/reading/FormReader.h"

#include "forms/reading/DefinitionBinder.h"
#include "forms/reading/DefinitionParser.h"

#include <QFile>

std::string ReadResource(std::string_view Path) {
    QFile File(QString::fromUtf8(Path.data(), static_cast<qsizetype>(Path.size())));
    if (!File.open(QIODevice::ReadOnly))
        throw TDefinitionError(std::string(Path) + ": no such window definition is built in");
    return File.readAll().toStdString();
}

void ReadDefinition(TForm& Form, std::string_view ClassName, const std::string& Definition,
                    std::string_view Source, const std::vector<TBinding>& Bindings) {
    // Parsing ends before the binder is called, so malformed text throws with Form untouched.
    BindDefinition(Form, ParseDefinition(Definition, Source), ClassName, Source, Bindings);
}
