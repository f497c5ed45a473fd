#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>

// A message that Qt gave, copied whole with its context, to be passed on later as it came.
struct HeldMessage {
    QtMsgType Type;
    std::optional<std::string> File, Function, Category;
    int Line;
    QString Text;

    static HeldMessage Of(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
        return {Type, Copy(Context.file), Copy(Context.function), Copy(Context.category), Context.line, Text};
    }
    QMessageLogContext Context() const { return {View(File), Line, View(Function), View(Category)}; }

private:
    static std::optional<std::string> Copy(const char* Text) {
        return Text == nullptr ? std::nullopt : std::optional<std::string>(Text);
    }
    static const char* View(const std::optional<std::string>& Text) { return Text ? Text->c_str() : nullptr; }
};
