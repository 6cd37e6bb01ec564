#pragma once
// A web view that does nothing of its own, for unit tests of what stands around a view: a test
// overrides what it watches (its frame, its pictures, the input it is sent).
#include "platform/webview.h"

namespace kt_test {

class InertWebView : public platform::WebView {
public:
    void Show() override {}
    void Hide(bool, double, std::function<void()>) override {}
    bool Visible() const override { return true; }
    void SetShowSpinnerWhileLoading(bool) override {}
    void SetBackgroundColor(platform::Color) override {}
    void Load(const std::string&) override {}
    std::string Url() const override { return {}; }
    bool IsLoading() const override { return false; }
    void GoBack() override {}
    void Stop() override {}
    void CleanCache() override {}
    void AddJavaScript(const std::string&, platform::WebViewResultCallback) override {}
    void EvaluateJavaScript(const std::string&, platform::WebViewResultCallback) override {}
    bool Alive() const override { return true; }
    std::string BrowserError() const override { return {}; }
};

} // namespace kt_test
