/*
 * Builds the element tree a NoticeInputField works on and keeps the engine, the clock and the
 * fields alive for one test. A test calls Field for each field it needs and Type to enter text;
 * the engine owns the elements, the fixture the field objects.
 */
#pragma once
// A validated field on a real engine with a virtual clock: an element with an input, a title
// and a notice panel ("Notice/Text", "Notice/W", "Notice/R"), as the card form lays them out.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "deposit/notice_input_field.h"
#include "platform/clock.h"
#include "platform/datetime.h"
#include "platform/engine.h"
#include "platform/ui.h"

class FieldTest : public ::testing::Test {
protected:
    // 2026-06-15 12:00 local time.
    static double InYear(int year) {
        platform::LocalDateTime t;
        t.year = year;
        t.month = 6;
        t.day = 15;
        t.hour = 12;
        return platform::FromLocal(t);
    }

    void SetUp() override {
        clock = std::make_unique<platform::VirtualClock>(InYear(2026));
        engine = std::make_unique<platform::Engine>(*clock);
        // The clock is also made the active one, so code that asks for the time without going
        // through the engine gets June 2026 too.
        platform::SetActiveClock(clock.get());
        canvas = engine->CreateObject("UI");
    }
    void TearDown() override {
        // The fields were built on objects of the engine, so they go first. The active clock is
        // unset last, as the fixture frees its clock soon after and the global pointer would be
        // left dangling.
        fields.clear();
        engine.reset();
        platform::SetActiveClock(nullptr);
    }

    static platform::GameObject* Element(platform::GameObject& parent, const std::string& name,
                                         bool withNotice = true) {
        platform::GameObject* e = parent.CreateChild(name);
        e->AddComponent<platform::InputField>();
        e->CreateChild("Title")->AddComponent<platform::Text>();
        if (withNotice) {
            platform::GameObject* notice = e->CreateChild("Notice");
            notice->CreateChild("Text")->AddComponent<platform::Text>();
            notice->CreateChild("W");
            notice->CreateChild("R");
        }
        return e;
    }

    NoticeInputField& Field(NIFType mode, bool withNotice = true) {
        // The count of fields so far makes the name unique: InputField_0, then InputField_1.
        platform::GameObject* e = Element(*canvas, "InputField_" + std::to_string(fields.size()), withNotice);
        fields.push_back(std::make_unique<NoticeInputField>(e, "Title", mode));
        // The vector holds pointers, so this reference stays valid when a later Field call makes
        // the vector grow.
        return *fields.back();
    }

    // Key by key, as a player types.
    static void Type(NoticeInputField& f, std::string_view keys) {
        f.inputField->focused = true;
        f.inputField->Type(keys);
    }

    std::unique_ptr<platform::VirtualClock> clock;
    std::unique_ptr<platform::Engine> engine;
    platform::GameObject* canvas = nullptr;
    std::vector<std::unique_ptr<NoticeInputField>> fields;
};
