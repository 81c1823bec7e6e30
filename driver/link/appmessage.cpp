/*
 * Turns the raw bytes of one application request into an action and leaves carrying it out to the
 * caller.
 */
#include "link/appmessage.h"

AppRequestAction decodeAppRequest(const uchar *data, int size)
{
    AppRequestAction action;
    // The untouched defaults already say Incomplete with code 0.
    if (!data || size < AppRequestSize)
        return action;
    // Kept for unknown codes too, so the caller can log it.
    action.code = data[0];
    switch (data[0]) {
    case AppRequestQuerySwitchAbility:
        action.kind = AppRequestAction::ReplySwitchAbility;
        break;
    case AppRequestSetMultiWrite:
        if (data[1] == AppRequestMultiWriteOn)
            action.kind = AppRequestAction::MultiWriteOn;
        else if (data[1] == AppRequestMultiWriteOff)
            action.kind = AppRequestAction::MultiWriteOff;
        else
            action.kind = AppRequestAction::Nothing;
        break;
    case AppRequestQueryTouchMode:
        action.kind = AppRequestAction::ReplyTouchMode;
        break;
    default:
        action.kind = AppRequestAction::WrongCode;
        break;
    }
    return action;
}
