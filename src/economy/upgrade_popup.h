#pragma once
// The level-up screens of the three kinds of station. One algorithm fills and applies them all:
// the player picks a step (1, 10, 50 levels or as many as the cash buys), sees what the station
// gains, what it costs and which milestones pay diamonds, and buys. The kinds differ only in the
// station they read and the numbers they list, which the three subclasses supply.
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "state/enumerations.h"

namespace platform {
class GameObject;
class Image;
class Text;
} // namespace platform

class ElevatorController;
class KitchenController;
class RestaurantController;

class UpgradePopup : public platform::Behaviour {
public:
    // How a statistic is written.
    enum class StatKind { Cash, PerSecond, Count, Speed };
    struct Stat {
        platform::Text* current = nullptr;
        platform::Text* next = nullptr;
        StatKind kind = StatKind::Cash;
    };

    platform::GameObject* popup = nullptr;
    platform::Text* title = nullptr;
    platform::Text* currentLevel = nullptr;
    platform::Text* nextLevel = nullptr;
    platform::Image* currentLevelFill = nullptr;
    platform::Image* nextLevelFill = nullptr;
    platform::Text* bonusDiamond = nullptr; // its parent is shown only when diamonds are paid
    platform::Text* levelNumber = nullptr;
    platform::Text* upgradePrice = nullptr;
    platform::Image* upgradeButton = nullptr;
    std::string enableSprite = "button_green";
    std::string disableSprite = "button_grey";
    platform::GameObject* handle = nullptr;
    std::vector<platform::GameObject*> selection; // the step buttons: 1, 10, 50, Max
    int upgradeStep = 1;                          // 0 is Max
    std::vector<Stat> stats;                      // in the order the subclass lists its values

    // The text of a statistic, and of a gain ("+" and the same format).
    static std::string FormatStat(double value, StatKind kind);
    static std::string FormatGain(double gain, StatKind kind);

    void SelectUpgradeStep(int value);
    void Upgrade();
    bool IsMaxLevel() const;
    virtual void Close();
    void OnCashChange(double cash);
    // Fills the screen for its station and opens it when hidden.
    void Refill();

    void Awake() override;
    void OnDestroy() override;

protected:
    virtual bool HasStation() const = 0;
    virtual Location StationLocation() const = 0;
    virtual std::string_view ScreenName() const = 0;
    virtual std::string_view TitlePrefix() const = 0;
    virtual int Level() const = 0;
    virtual void AddLevels(int n) = 0;
    virtual int Floor() const { return 0; }
    virtual int Reduce() const = 0;
    // The listed numbers of the station at that level.
    virtual std::vector<double> Values(int level) const = 0;
    // The numbers the station works with now; by default those of its level as above.
    virtual std::vector<double> CurrentValues() const { return Values(Level()); }
    // The station takes its new level (new numbers, maybe more workers).
    virtual void RefreshStation() = 0;
    // The station's level label on its level button (where a level-up bursts), or null.
    virtual platform::Text* StationLevelText() const = 0;

private:
    int StepLevels(double cash) const;
    bool subscribed = false;
};

class KitchenPopup : public UpgradePopup {
public:
    KitchenController* kitchenController = nullptr;
    void Show(KitchenController& kitchen);
    void Close() override; // also forgets the floor

protected:
    bool HasStation() const override { return kitchenController != nullptr; }
    Location StationLocation() const override { return Location::Kitchen; }
    std::string_view ScreenName() const override { return "KitchenPopup"; }
    std::string_view TitlePrefix() const override { return "Kitchen Lv."; }
    int Level() const override;
    void AddLevels(int n) override;
    int Floor() const override;
    int Reduce() const override;
    std::vector<double> Values(int level) const override;
    void RefreshStation() override;
    platform::Text* StationLevelText() const override;
};

class ElevatorPopup : public UpgradePopup {
public:
    ElevatorController* elevatorController = nullptr;
    void Show();

protected:
    bool HasStation() const override { return elevatorController != nullptr; }
    Location StationLocation() const override { return Location::Elevator; }
    std::string_view ScreenName() const override { return "ElevatorPopup"; }
    std::string_view TitlePrefix() const override { return "Elevator Lv."; }
    int Level() const override;
    void AddLevels(int n) override;
    int Reduce() const override;
    std::vector<double> Values(int level) const override;
    // The cabin's own properties: its travel distance, not the preview's estimate of it.
    std::vector<double> CurrentValues() const override;
    void RefreshStation() override;
    platform::Text* StationLevelText() const override;
};

class RestaurantPopup : public UpgradePopup {
public:
    RestaurantController* restaurantController = nullptr;
    void Show();

protected:
    bool HasStation() const override { return restaurantController != nullptr; }
    Location StationLocation() const override { return Location::Restaurant; }
    std::string_view ScreenName() const override { return "RestaurantPopup"; }
    std::string_view TitlePrefix() const override { return "Restaurant Lv."; }
    int Level() const override;
    void AddLevels(int n) override;
    int Reduce() const override;
    std::vector<double> Values(int level) const override;
    void RefreshStation() override;
    platform::Text* StationLevelText() const override;
};

// Builds the three screens under the canvas and points the stations' level buttons at them:
//   UI/<Name>Popup/Popup                           the screen (dimmed backdrop)
//   …/Popup/Panel/Ribbon/Title                     "Kitchen Lv.3"
//   …/Popup/Panel/Close
//   …/Popup/Panel/Level/Current, …/Level/Next      "Level 3", "Next boost at level 10"
//   …/Popup/Panel/Level/Bar/Next, …/Bar/Current    the milestone fills
//   …/Popup/Panel/Stats/<Stat>/Current, …/Next     one row per statistic
//   …/Popup/Panel/Steps/Step1, Step10, Step50, StepMax, …/Steps/Handle
//   …/Popup/Panel/LevelNumber                      "Level Up x10"
//   …/Popup/Panel/Upgrade, …/Upgrade/Price         the buy button and its price
//   …/Popup/Panel/Bonus, …/Bonus/Value             "+1" diamonds, shown when a milestone pays
void BuildUpgradePopups(platform::GameObject& canvas);
