// Message boxes and the error-report dialog through SDL's message box, which
// needs no window of ours.
#include <host/dialogs.h>

#include <winbase.h>
#include <winmsgbox.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// ShowErrorReportDialog joins the two paragraphs with a blank line between them.
constexpr char kReportCaption[] = "Error";
constexpr char kReportText1[] = "Velmora 3D Screensaver has encountered a problem\n"
                                "and needs to close. We are sorry for the inconvenience.";
constexpr char kReportText2[] = "We have created an error report that you can send to us.\n"
                                "We will treat this report as confidencial and anonymous.\n"
                                "Please tell Quarnex about this problem.";

// The id is what Show returns when this button is chosen; the text is its label.
struct Button {
    int id;
    const char* text;
};

// Built by MessageBoxA or ShowErrorReportDialog and read only by Show. The buttons appear in the
// order of the vector.
struct Box {
    std::string caption;
    std::string text;
    Uint32 kind = 0; // SDL_MESSAGEBOX_ERROR, _WARNING, _INFORMATION or 0
    std::vector<Button> buttons;
    int defaultId = 0;  // Return key
    int escapeId = 0;   // Escape key and closing the box
    int headlessId = 0; // the answer when nothing can be shown
};

// VELMORA_DIALOG_ANSWER when it names one of the box's buttons.
bool PresetAnswer(const Box& box, int& answer) {
    // A set, non-empty variable always answers without showing anything. Text that is not wholly a
    // decimal number, such as "7x", or a number no button has, gives headlessId.
    const char* preset = std::getenv("VELMORA_DIALOG_ANSWER");
    if (!preset || !*preset) {
        return false;
    }
    char* end = nullptr;
    long value = std::strtol(preset, &end, 10);
    answer = box.headlessId;
    if (end && *end == 0) {
        for (const Button& b : box.buttons) {
            if (b.id == value) {
                answer = b.id;
            }
        }
    }
    return true;
}

// A display counts as present when either the X11 or the Wayland variable is non-empty.
bool HaveDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

// Returns a button id. A preset answer or a missing display skips the box, and a failing SDL call
// gives headlessId; in every case the text still goes to stderr.
int Show(const Box& box) {
    int answer = box.headlessId;
    if (PresetAnswer(box, answer) || !HaveDisplay()) {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
        return answer;
    }
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const Button& b : box.buttons) {
        Uint32 flags = 0;
        // One button can carry both flags, as a lone OK does when defaultId and escapeId are the
        // same.
        if (b.id == box.defaultId) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        if (b.id == box.escapeId) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        buttons.push_back(SDL_MessageBoxButtonData{flags, b.id, b.text});
    }
    SDL_MessageBoxData data{};
    data.flags = box.kind;
#if SDL_VERSION_ATLEAST(2, 0, 12)
    data.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif
    data.title = box.caption.c_str();
    data.message = box.text.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(stderr, "%s: %s\n", box.caption.c_str(), box.text.c_str());
        return box.headlessId;
    }
    // A negative choice means the box was closed without pressing a button.
    return chosen < 0 ? box.escapeId : chosen;
}

} // namespace

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    Box box;
    box.caption = lpCaption ? lpCaption : "Error";
    box.text = lpText ? lpText : "";
    // Any icon other than these three leaves kind at 0, which shows no icon.
    switch (uType & MB_ICONMASK) {
    case MB_ICONHAND:
        box.kind = SDL_MESSAGEBOX_ERROR;
        break;
    case MB_ICONEXCLAMATION:
        box.kind = SDL_MESSAGEBOX_WARNING;
        break;
    case MB_ICONASTERISK:
    case MB_ICONQUESTION:
        box.kind = SDL_MESSAGEBOX_INFORMATION;
        break;
    default:
        break;
    }
    // Any other button type gets a single OK.
    switch (uType & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_ABORTRETRYIGNORE:
        box.buttons = {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        break;
    case MB_YESNOCANCEL:
        box.buttons = {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        break;
    case MB_YESNO:
        box.buttons = {{IDYES, "Yes"}, {IDNO, "No"}};
        break;
    case MB_RETRYCANCEL:
        box.buttons = {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        break;
    default:
        box.buttons = {{IDOK, "OK"}};
        break;
    }
    // The default-button bits give an index into the buttons. MB_YESNO with MB_DEFBUTTON2 gives 1,
    // so No. An index past the end, as MB_DEFBUTTON4 on OK/Cancel, falls back to the first button.
    size_t defaultIndex = (uType & MB_DEFMASK) >> 8;
    box.defaultId = box.buttons[defaultIndex < box.buttons.size() ? defaultIndex : 0].id;
    // Escape and closing mean Cancel where there is one; a box without it answers
    // with its only button (OK) or its default.
    box.escapeId = box.defaultId;
    box.headlessId = box.defaultId;
    // headlessId stays at the default even when the box has a Cancel.
    for (const Button& b : box.buttons) {
        if (b.id == IDCANCEL) {
            box.escapeId = IDCANCEL;
        }
    }
    return Show(box);
}

// The return value is one of the two button ids. Without permission to send, only "Don't send" is
// offered and it becomes the default.
int host::ShowErrorReportDialog(bool sendAllowed) {
    Box box;
    box.caption = kReportCaption;
    box.text = std::string(kReportText1) + "\n\n" + kReportText2;
    box.kind = SDL_MESSAGEBOX_ERROR;
    box.buttons.push_back({IDC_ERROR_REPORT_DONT_SEND, "Don't send"});
    if (sendAllowed) {
        box.buttons.push_back({IDC_ERROR_REPORT_SEND, "Send Error Report"});
    }
    box.defaultId = sendAllowed ? IDC_ERROR_REPORT_SEND : IDC_ERROR_REPORT_DONT_SEND;
    box.escapeId = IDC_ERROR_REPORT_DONT_SEND;
    box.headlessId = IDC_ERROR_REPORT_DONT_SEND;
    return Show(box);
}

INT_PTR WINAPI DialogBoxParamA(HINSTANCE, LPCSTR lpTemplateName, HWND, DLGPROC,
                               LPARAM dwInitParam) {
    // The error-report template is matched either by its integer id or by its "#" string name; any
    // other template is refused.
    const bool isReport = IS_INTRESOURCE(lpTemplateName)
                              ? reinterpret_cast<ULONG_PTR>(lpTemplateName) == IDD_ERROR_REPORT
                              : std::string(lpTemplateName ? lpTemplateName : "") == "#199";
    if (!isReport) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    // The dialog procedure is never called; the chosen button id is the dialog's result, and a
    // non-zero init parameter allows sending.
    return host::ShowErrorReportDialog(dwInitParam != 0);
}
