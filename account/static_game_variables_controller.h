#pragma once

#include "core/picture.h"
#include "core/player_data.h"

#include "engine/app.h"
#include "engine/behaviour.h"
#include "engine/element.h"

#include <vector>

// The holder of the built-in avatar pictures, on the scene object named
// "StaticGameVariablesContainer". Made with the login scene, it stays for the whole run so
// that every later scene finds the table.
class StaticGameVariablesController : public engine::Behaviour, public AvatarTable {
  public:
    std::vector<Picture> avatars;

    const std::vector<Picture>& avatarPictures() const override { return avatars; }

  protected:
    void Awake() override { app().DontDestroyOnLoad(element()); }
};
