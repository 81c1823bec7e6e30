#pragma once

#include <QtGlobal>

// The byte protocol between the driver and the whiteboard application.
//
// The application writes requests of AppRequestSize bytes into the driver's
// read socket: byte 0 is the code, byte 1 its argument, bytes 2 and 3 are not
// used. The driver writes messages into its write socket; each begins with
// its code byte and carries 32-bit fields little-endian
// (AppMessageBuilder writes them).

enum AppRequest : quint8 {
    AppRequestQuerySwitchAbility = 1,
    AppRequestSetMultiWrite = 2,
    AppRequestQueryTouchMode = 3,
};

// Arguments of AppRequestSetMultiWrite.
enum AppRequestMultiWriteArgument : quint8 {
    AppRequestMultiWriteOn = 1,
    AppRequestMultiWriteOff = 2,
};

enum AppMessage : quint8 {
    AppMessageCommand = 0xC2,
    AppMessageSwitchAbility = 0xC4,
    AppMessageDeviceState = 0xC5,
    AppMessageTouchPoints = 0xC8,
    AppMessageTouchMode = 0xC9,
};

// Values carried by AppMessageCommand.
enum AppCommand : qint32 {
    AppCommandGestureEraser = 1,
    AppCommandPenSlot4 = 2,
    AppCommandPenSlot3 = 3,
    AppCommandPenSlot2 = 4,
    AppCommandPenSlot1 = 5,
    // Edge shortcut k is sent as AppCommandShortcutBase + k.
    AppCommandShortcutBase = 1000,
};

constexpr int AppRequestSize = 4;

// What one request asks the driver to do.
struct AppRequestAction
{
    enum Kind {
        ReplySwitchAbility, // answer with AppMessageSwitchAbility
        MultiWriteOn,
        MultiWriteOff,
        ReplyTouchMode, // answer with AppMessageTouchMode
        Nothing,        // a known code with an argument that asks for nothing
        WrongCode,      // an unknown code: logged, not answered
        Incomplete,     // fewer than AppRequestSize bytes
    };
    Kind kind = Incomplete;
    quint8 code = 0;
};

// Decodes one request from the first AppRequestSize bytes of data. Bytes
// beyond the request are not looked at; a shorter buffer is Incomplete.
AppRequestAction decodeAppRequest(const uchar *data, int size);
