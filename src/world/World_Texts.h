// Message texts of the world (objects, instances, events, actions, paths, time lines, triggers and saved
// games), in one place. Event names have a table of their own in Event_Name.cpp.
#pragma once

namespace WorldText {
// The texts below that end in a space or in ": " stop mid-sentence, so whatever is put after them
// follows with no separator of its own. Those ending in a full stop, and the headings without a
// trailing space, stand complete.
inline constexpr const char* ActionFailed = "ERROR"; // what a failing argument expression gives
inline constexpr const char* NoActionFunction = "Failed to locate action function ";
inline constexpr const char* ActionBuiltinMissing =
    "The actions call a built-in function that is not registered: ";
// Has no trailing space, unlike the argument heading on the next line, so nothing placed after it
// is set apart by this text.
inline constexpr const char* CodeActionCompile = "COMPILATION ERROR in code action";
inline constexpr const char* ArgumentCompile = "COMPILATION ERROR in argument ";
inline constexpr const char* CollisionModeSprite = "Trying to set collision mode for non-existing sprite.";
inline constexpr const char* MotionPath = "Trying to assign to a non-existing path.";
// One text covers both refusals, a grid without size and a grid of too many cells, so the message
// alone does not tell which of the two occurred.
inline constexpr const char* GridSize = "Trying to create a grid of cells without size or of too many cells.";
inline constexpr const char* InstanceSprite = "Setting instance to non-existing sprite: ";
inline constexpr const char* ChangeObject = "Asking to change into non-existing object: ";
inline constexpr const char* CreateObject = "Creating instance for non-existing object: ";
inline constexpr const char* NoParent = "Setting a non-existing parent.";
// Separate from the missing-parent text above, so a parent that exists but would close a loop
// reads differently from one that does not exist.
inline constexpr const char* ParentCycle = "Creating a cycle in the parent relation.";
inline constexpr const char* DeleteObject = "Trying to delete non-existing object.";
inline constexpr const char* DeleteTimeLine = "Trying to delete non-existing timeline.";
inline constexpr const char* DuplicatePath = "Trying to duplicate non-existing path.";
inline constexpr const char* AssignPath = "Error assigning a path.";
inline constexpr const char* AppendToPath = "Appending to non-existing path.";
inline constexpr const char* AppendPath = "Appending a non-existing path.";
inline constexpr const char* DeletePath = "Trying to delete non-existing path.";
inline constexpr const char* TriggerError = "ERROR in trigger ";
inline constexpr const char* ActionMove = "Wrong argument to action_move().";
inline constexpr const char* CannotCompare = "Cannot compare arguments.";
inline constexpr const char* TriggerCompile = "COMPILATION ERROR in condition of trigger ";
inline constexpr const char* UnexistingRoom = "Unexisting room number: ";
// Shared prefixes for compilation and execution failures of room code; each ends in a space before
// whatever follows it.
inline constexpr const char* RoomCodeCompile = "COMPILATION ERROR in ";
inline constexpr const char* RoomCodeExecute = "EXECUTION ERROR in ";
inline constexpr const char* BeforeFirstRoom = "Moving to previous room before the first room.";
inline constexpr const char* AfterLastRoom = "Moving to next room after the last room.";
inline constexpr const char* DuplicateRoom = "Trying to duplicate non-existing room.";
inline constexpr const char* AssignRoom = "Error assigning a room.";
inline constexpr const char* NoBackground = "Background does not exist.";
// The limit is stated as "<= 0", so zero counts as a refused speed as well as negatives.
inline constexpr const char* RoomSpeedNotPositive = "Trying to set the room speed to a value <= 0.";
inline constexpr const char* NoTile = "Tile does not exist.";
// The three save and load texts end in a space, ready for the file name after them; the last two
// below stand complete.
inline constexpr const char* SaveSecure = "In secure mode you cannot save game to file ";
inline constexpr const char* SaveFailed = "Failed to save game to file ";
inline constexpr const char* LoadFailed = "Failed to load game from file ";
inline constexpr const char* LoadOtherVersion = "Cannot load game saved with other version.";
inline constexpr const char* LoadOtherGame = "This is a save file for a different game!";
} // namespace WorldText
