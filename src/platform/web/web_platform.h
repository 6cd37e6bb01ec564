#pragma once
// The browser build's platform parts (emscripten): what src/app/web wires together in place of
// the desktop's window, libcurl client, checkout browser and clipboard. The interfaces are the
// same ones the desktop implements; only the app's start-up knows which build it is in.
#include <functional>
#include <memory>
#include <string>

namespace platform {

class Engine;
class HttpClient;
class Prefs;
class WebViewFactory;
class Clipboard;
class FileTransfer;

// HTTP on the browser's fetch: asynchronous, the same request model as the desktop's client.
std::unique_ptr<HttpClient> MakeFetchHttpClient();

// Makes folder, with the files the browser kept for it in IndexedDB from earlier visits.
// done runs once, later, when the folder can be used (ok false, with why, when the browser keeps
// nothing: a private window without storage; the folder then lives for this visit only).
void MountSaveFolder(const std::string& folder, std::function<void(bool ok, const std::string& why)> done);
// The SQLite store at path inside a mounted folder. Every write that goes through is followed by
// a copy of the folder's files to IndexedDB, handed over at once and written by the browser off
// the frame. Throws std::runtime_error naming the path, as the desktop's.
std::unique_ptr<Prefs> OpenBrowserPrefs(const std::string& path);

// The page's canvas as the game's screen, driven by the browser's frame callback: touch and mouse
// input, the picture drawn when it changed, a hidden tab the pause notice and a shown one the
// resume notice. Returns at once (the browser calls back); false with why when the canvas cannot
// be drawn on.
struct CanvasOptions {
    int width = 540; // the picture's own size; the page scales the canvas to the screen
    int height = 960;
    // Canvas pixels per picture pixel; 0: as sharp as the screen the canvas shows on (1 or 2).
    int density = 0;
    std::function<void()> onFrame; // after every game step
};
bool RunCanvas(Engine& engine, const CanvasOptions& options, std::string* error);

// The checkout in a tab of its own: a payment page refuses to be framed, and a page cannot read
// another site's address. The view tells the game what it can see (the tab's pages on the game's
// own origin, the tab closed, the player back in the game's tab); see new_tab_webviews.cpp.
std::unique_ptr<WebViewFactory> MakeNewTabWebViews();

// The browser's clipboard (navigator.clipboard where the page may use it). Its reads answer from
// Poll, which the frame loop calls.
std::unique_ptr<Clipboard> MakeBrowserClipboard();

// Files as downloads and from the page's file chooser (browser_file_transfer.cpp).
std::unique_ptr<FileTransfer> MakeBrowserFileTransfer();

// The page's address without its path ("http://127.0.0.1:18080").
std::string PageOrigin();

} // namespace platform
