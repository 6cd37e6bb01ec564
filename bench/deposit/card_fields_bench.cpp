// The card form's per-frame work and one keystroke. Targets: the six checks of a frame under
// 5 us; one key through the filter and the formatter under 2 us. Reported, never asserted.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "deposit/notice_input_field.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace {

struct Form {
    platform::VirtualClock clock{1780000000.0};
    platform::Engine engine{clock};
    std::vector<std::unique_ptr<NoticeInputField>> fields;

    Form() {
        platform::SetActiveClock(&clock);
        platform::GameObject* canvas = engine.CreateObject("UI");
        const NIFType modes[6] = {NIFType::CardNumber, NIFType::CreditDate, NIFType::CVC,
                                  NIFType::EnName,     NIFType::EnName,     NIFType::Email};
        const char* texts[6] = {"4111111111111111", "122030", "737", "Ada", "Lovelace", "ada@kitchen.co.uk"};
        for (int i = 0; i < 6; ++i) {
            platform::GameObject* e = canvas->CreateChild("InputField_" + std::to_string(i));
            e->AddComponent<platform::InputField>();
            platform::GameObject* notice = e->CreateChild("Notice");
            notice->CreateChild("Text")->AddComponent<platform::Text>();
            notice->CreateChild("W");
            notice->CreateChild("R");
            fields.push_back(std::make_unique<NoticeInputField>(e, "", modes[i]));
            fields.back()->InputClearNotice = false;
            fields.back()->inputField->Type(texts[i]);
        }
    }
    ~Form() {
        fields.clear();
        platform::SetActiveClock(nullptr);
    }
    int CheckAll() {
        int passed = 0;
        passed += fields[0]->CheckCardNumber(true);
        passed += fields[1]->CheckDateLen7(true);
        passed += fields[2]->CheckCVC(true);
        passed += fields[3]->CheckFirstName(true);
        passed += fields[4]->CheckLastName(true);
        passed += fields[5]->CheckEmail(true);
        return passed;
    }
};

void BM_SixFieldChecksPerFrame(benchmark::State& state) {
    Form form;
    if (form.CheckAll() != 6)
        state.SkipWithError("the form's fields do not all pass");
    for (auto _ : state)
        benchmark::DoNotOptimize(form.CheckAll());
}
BENCHMARK(BM_SixFieldChecksPerFrame);

// One digit into the card number (filter, insert, regrouping) and one Backspace to undo it, so
// every iteration types into the same 15-digit text.
void BM_CardNumberKeystroke(benchmark::State& state) {
    Form form;
    NoticeInputField& number = *form.fields[0];
    number.inputField->Backspace(); // 15 digits: the next one completes a group
    for (auto _ : state) {
        number.inputField->Type("1");
        number.inputField->Backspace();
        number.inputField->Backspace();
        number.inputField->Type("1");
        benchmark::DoNotOptimize(number.Value().data());
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_CardNumberKeystroke);

// One refused key and one accepted key of the expiry field, with its formatting.
void BM_DateKeystroke(benchmark::State& state) {
    Form form;
    NoticeInputField& date = *form.fields[1];
    date.inputField->Backspace();
    for (auto _ : state) {
        date.inputField->Type("x");
        date.inputField->Type("0");
        date.inputField->Backspace();
        benchmark::DoNotOptimize(date.Value().data());
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_DateKeystroke);

} // namespace

BENCHMARK_MAIN();
