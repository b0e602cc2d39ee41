// A fresh game state per test, with helpers that compile and run code as the runner does.
#pragma once

#include "Test_Support.h"

#include "core/Run_Global.h"
#include "core/Run_State.h"
#include "script/Code_Class.h"
#include "script/Code_Function.h"
#include "script/Script_State.h"
#include "script/Script_Class.h"
#include "script/Variable_Class.h"
#include "world/Instance_Class.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// A piece of code and what `return` of it gives, for tables of cases.
struct ReturnCase {
    const char* code;
    const char* result;
};

class ScriptTest : public ::testing::Test {
  protected:
    CRunStateScope scope;
    CInstance* self = nullptr;

    void SetUp() override {
        Variable_ResetGlobals();
        Run_Global().Settings.DisplayErrors = false; // errors only go to standard error and error_last
        self = Instance_Add(100001, 0);
    }

    // Compiles and runs a program with self as self and other; the result, or "FAIL: " + the error.
    std::string Run(const std::string& text) {
        RValue r = Value(text);
        return failed ? "FAIL: " + error : Show(r);
    }

    // Runs `return code` of each case and checks what it gives.
    void RunCases(std::initializer_list<ReturnCase> cases) {
        for (const ReturnCase& c : cases) EXPECT_EQ(Run(std::string("return ") + c.code), c.result) << c.code;
    }

    // The message of the error a program fails with, or "no error" with its result.
    std::string Fails(const std::string& text) {
        std::string r = Run(text);
        return failed ? Message() : "no error: " + r;
    }

    RValue Value(const std::string& text) {
        failed = false;
        error.clear();
        CCode code(text, false);
        RValue r;
        if (!code.Compile() || !code.Execute(self, self, r)) {
            failed = true;
            error = Code_ErrorText();
            Code_ClearError();
        }
        return r;
    }

    // The compile error of a unit, or "" when it compiles.
    std::string CompileError(const std::string& text, bool expression = false) {
        CCode code(text, expression);
        if (code.Compile()) return "";
        std::string e = Code_ErrorText();
        Code_ClearError();
        return e;
    }

    // The message part of the last recorded error ("at position n: message" or " position n: message").
    std::string Message() const {
        size_t at = error.find(": ", error.rfind("position "));
        return at == std::string::npos ? error : error.substr(at + 2);
    }

    static std::string Show(const RValue& v) {
        if (v.IsString()) return zvtest::Quoted(v.StdStr());
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v.val);
        return buf;
    }

    bool failed = false;
    std::string error;
};
