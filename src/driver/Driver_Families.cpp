// The program's one list of families: every built-in function, variable and constant family of the
// runner in its fixed order, and the seams that join the subsystems at run time. Built as an object
// library linked into every program that plays games, so the list is installed before main runs; the
// subsystems themselves name no family but their own.
#include "script/Code_Function.h"
#include "script/Script_Class.h"
#include "script/Script_Instances.h"
#include "script/Variable_BuiltIn.h"
#include "ui/Debug_Main.h"
#include "world/Instance_Class.h"

#include <iterator>

// Every family of built-in functions, in the fixed order of registration. A subsystem that lands adds
// its family here, in its group's place: graphics, actions, math and strings, game, files, interaction,
// dates, multiplayer, miscellaneous, resources, particles, data structures, sound, 3D.
#define ZV_FUNCTION_FAMILIES(X)                                                                              \
    X(MathNumbers)                                                                                           \
    X(MathStrings)                                                                                           \
    X(MathGeometry)                                                                                          \
    X(ScriptMisc)                                                                                            \
    X(Fonts)                                                                                                 \
    X(ScriptResources)                                                                                       \
    X(SoundResources)                                                                                        \
    X(WorldInstances)                                                                                        \
    X(WorldCollisions)                                                                                       \
    X(WorldObjects)                                                                                          \
    X(WorldPaths)                                                                                            \
    X(WorldPathDrawing)                                                                                      \
    X(WorldMotion)                                                                                           \
    X(ActionMotion)                                                                                          \
    X(ActionInstances)                                                                                       \
    X(ActionControl)                                                                                         \
    X(ActionDrawing)                                                                                         \
    X(ActionResources)                                                                                       \
    X(Game)                                                                                                  \
    X(SavedGames)                                                                                            \
    X(Rooms)                                                                                                 \
    X(Files)                                                                                                 \
    X(FileSystem)                                                                                            \
    X(Registry)                                                                                              \
    X(IniFiles)                                                                                              \
    X(IncludedFiles)                                                                                         \
    X(Dates)                                                                                                 \
    X(Multiplayer)                                                                                           \
    X(DataStructures)                                                                                        \
    X(DataStructureMaps)                                                                                     \
    X(DataStructureGrids)                                                                                    \
    X(GraphicsSprites)                                                                                       \
    X(GraphicsBackgrounds)                                                                                   \
    X(Drawing)                                                                                               \
    X(DrawSprites)                                                                                           \
    X(Textures)                                                                                              \
    X(DrawText)                                                                                              \
    X(Display)                                                                                               \
    X(Surfaces)                                                                                              \
    X(Transitions)                                                                                           \
    X(GameInfo)                                                                                              \
    X(Splash)                                                                                                \
    X(Messages)                                                                                              \
    X(HighScores)                                                                                            \
    X(Pickers)                                                                                               \
    X(D3D)                                                                                                   \
    X(Keyboard)                                                                                              \
    X(Mouse)                                                                                                 \
    X(Joystick)                                                                                              \
    X(System)                                                                                                \
    X(ExternalCalls)                                                                                         \
    X(Sounds)                                                                                                \
    X(SoundCD)                                                                                               \
    X(ParticleTypes)                                                                                         \
    X(ParticleSystems)                                                                                       \
    X(ParticleElements)

// For each name in the list, this declares the family object g_Functions_<name> that its subsystem
// defines. The array below takes every address, so a listed family with no definition anywhere
// fails at link time. A family defined but left out of the list is absent from what Install hands
// over.
#define ZV_DECLARE(Name) extern const RFunctionFamily g_Functions_##Name;
// Expanding the list with ZV_DECLARE gives one extern declaration per family. The helper is
// undefined right after, so the next list can define a helper of the same name.
ZV_FUNCTION_FAMILIES(ZV_DECLARE)
#undef ZV_DECLARE

namespace {

// This is the same list expanded a second time: each name becomes the address of its family
// followed by a comma. The array's order is exactly the list's, and the declarations and the array
// cannot disagree because both come from one list.
#define ZV_ADDRESS(Name) &g_Functions_##Name,
// Addresses of objects with static storage are constant expressions, so this array is
// constant-initialized. It is already filled before any dynamic initialization, Install's
// included, runs.
const RFunctionFamily* const kFunctionFamilies[] = {ZV_FUNCTION_FAMILIES(ZV_ADDRESS)};
#undef ZV_ADDRESS

} // namespace

// Every family of built-in variables, each listing its variables once beside their getters and setters.
// Ids follow this order and each family's own, every global variable before those of an instance.
#define ZV_VARIABLE_FAMILIES(X)                                                                              \
    X(Script) X(Game) X(Room) X(World) X(Dates) X(Graphics) X(Transitions) X(Files) X(System)

// Variable families follow the same pattern, with RBuiltinAccessorFamily objects named
// g_Variables_<name>. Because ids follow this order, inserting a family in the middle shifts the
// ids of every variable in the families after it.
#define ZV_DECLARE(Name) extern const RBuiltinAccessorFamily g_Variables_##Name;
// This declares each g_Variables_<name> object. A listed family that no subsystem defines fails at
// link time, since its address is taken below.
ZV_VARIABLE_FAMILIES(ZV_DECLARE)
#undef ZV_DECLARE

namespace {

// Each name becomes the address of its variable family, in list order.
#define ZV_ADDRESS(Name) &g_Variables_##Name,
// Constant-initialized like the function array, so it is ready before Install reads it.
const RBuiltinAccessorFamily* const kVariableFamilies[] = {ZV_VARIABLE_FAMILIES(ZV_ADDRESS)};
#undef ZV_ADDRESS

} // namespace

// Every family of built-in constants, each beside the enum or routine that reads them, in the fixed
// order of registration: the script engine's own first.
#define ZV_CONSTANT_FAMILIES(X)                                                                              \
    X(Script)                                                                                                \
    X(Drawing)                                                                                               \
    X(Textures)                                                                                              \
    X(Sounds)                                                                                                \
    X(DrawText)                                                                                              \
    X(Mouse)                                                                                                 \
    X(Keyboard)                                                                                              \
    X(Events)                                                                                                \
    X(FileSystem)                                                                                            \
    X(Display)                                                                                               \
    X(ParticleTypes)                                                                                         \
    X(ParticleElements)                                                                                      \
    X(ParticleEffects)                                                                                       \
    X(System)                                                                                                \
    X(Fonts)

// Constant families follow the same pattern, with RConstantFamily objects named
// g_Constants_<name>. The Script family stays first, ahead of the subsystems' own.
#define ZV_DECLARE(Name) extern const RConstantFamily g_Constants_##Name;
// This declares each g_Constants_<name> object. A missing definition stops the link because the
// address is taken below.
ZV_CONSTANT_FAMILIES(ZV_DECLARE)
#undef ZV_DECLARE

namespace {

// Each name becomes the address of its constant family, in registration order.
#define ZV_ADDRESS(Name) &g_Constants_##Name,
// This is the third array handed to the script engine, filled at compile time like the other two.
const RConstantFamily* const kConstantFamilies[] = {ZV_CONSTANT_FAMILIES(ZV_ADDRESS)};
#undef ZV_ADDRESS

// This runs once, during the dynamic initialization of this file's namespace-scope objects, so
// before main. It hands the three family lists to the script engine first, then joins the two
// seams. It returns true only so that it can initialize a const bool at namespace scope.
bool Install() {
    // Each array goes with its count from std::size, which the compiler takes from the array's
    // type. Adding a name to one of the lists above therefore needs no change here.
    Script_SetBuiltinFamilies(RBuiltinFamilies{kFunctionFamilies, std::size(kFunctionFamilies),
                                               kVariableFamilies, std::size(kVariableFamilies),
                                               kConstantFamilies, std::size(kConstantFamilies)});
    // World_InstanceSeam is called here and its result given to the script engine. This is where
    // the script side is joined to the world's instances.
    Script_SetInstanceSeam(World_InstanceSeam());
    // Debug_Message itself is passed as the sink that receives the script engine's debug messages.
    Script_SetDebugMessageSink(Debug_Message);
    // The value matters only as the initializer of g_installed.
    return true;
}

// Nothing reads this flag, which is why it carries [[maybe_unused]]. Initializing it is what makes
// Install run. Being in the anonymous namespace, no other file can refer to it, so the
// registration happens only through this initialization.
[[maybe_unused]] const bool g_installed = Install();

} // namespace
