// A fresh game per test, built in code: objects with code events, sprites from drawn pictures, rooms
// with placed instances; helpers start the game, run frames and read what the game's code logged.
#pragma once

#include "graphics/Sprite_Class.h"
#include "world/Room_Class.h"
#include "world/Room_Main.h"
#include "world/Room_Run.h"
#include "driver/Run_Frame.h"
#include "core/Run_Global.h"
#include "core/Run_Hooks.h"
#include "driver/Run_Main.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"
#include "world/Object_Class.h"
#include "world/TimeLine_Class.h"
#include "world/Trigger_Class.h"
#include "world/World_Run.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class WorldTest : public ::testing::Test {
  protected:
    CRunStateScope scope;

    void SetUp() override {
        Run_Global().Settings.DisplayErrors = false;
        Run_Modes().NoWait = true;
        Input_ResetKeyMap();
        World_InstallNames();
        // Globals are made afresh at game start; the log starts there too.
        Run_Global().LibInitCode = {"global.log = \"\""};
        Variable_ResetGlobals();
        Exec("global.log = \"\"");
    }

    int Object(const std::string& name, int parent = -1, int sprite = -1, bool solid = false) {
        auto o = std::make_unique<CObject>();
        o->o_parent = parent;
        o->o_spriteindex = sprite;
        o->o_solid = solid;
        return Object_Table().Add(std::move(o), name);
    }
    void Event(int obj, int kind, int number, const std::string& code) {
        Object_Table().Get(obj)->CreateEvent(kind, number)->AddCodeAction(code);
    }
    // A sprite of one w x h image whose pixels are opaque where `solid` says so (default: all).
    int Sprite(const std::string& name, int w, int h, int xo = 0, int yo = 0,
               std::function<bool(int, int)> solid = nullptr) {
        auto s = std::make_unique<CSprite>();
        TBitmap32 bm(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bm.SetPixel(x, y, !solid || solid(x, y) ? 0xFFFFFFFFu : 0u);
        s->i_bitmap.push_back(bm);
        s->i_numb = 1;
        s->i_xorig = xo;
        s->i_yorig = yo;
        s->ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
        return Sprite_Table().Add(std::move(s), name);
    }
    int Room(const std::string& name, std::vector<RRoomInstance> instances = {}, bool persistent = false,
             const std::string& code = "") {
        auto r = std::make_unique<CRoom>();
        for (const RRoomInstance& ri : instances)
            Room_State().lastInstanceId = std::max(Room_State().lastInstanceId, ri.id);
        r->r_startinstance = std::move(instances);
        r->r_persistent = persistent;
        r->r_code = code;
        int n = Room_Table().Add(std::move(r), name);
        Room_Order().push_back(n);
        return n;
    }
    static RRoomInstance Placed(int obj, double x, double y, int id, const std::string& code = "") {
        RRoomInstance ri;
        ri.object = obj;
        ri.x = x;
        ri.y = y;
        ri.id = id;
        ri.code = code;
        return ri;
    }

    // Compiles everything and starts the game in the first room of the order.
    void Start() {
        ASSERT_TRUE(Trigger_PrepareAll());
        ASSERT_TRUE(TimeLine_CompileAll());
        ASSERT_TRUE(Object_CompileAll());
        Run_GameStart();
        Settle();
    }
    // Handles a pending room request as the loop does between frames.
    void Settle() {
        if (Run_Global().RoomChangeRequest != kRequestNone) Run_HandleRequest();
    }
    // The frame's phases from the main loop's own table, without the window's checks before them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Run_FramePhasesAll();
            Settle();
        }
    }

    RValue Exec(const std::string& text) {
        CCode code(text, false);
        CInstance temp(0, 0);
        RValue r;
        bool ok = code.Compile() && code.Execute(&temp, &temp, r);
        EXPECT_TRUE(ok) << text << ": " << Code_ErrorText();
        Code_ClearError();
        return r;
    }
    std::string Log() { return Exec("return global.log").StdStr(); }
    void ClearLog() { Exec("global.log = \"\""); }
};
