#pragma once

#include "board/rules.h"

#include "engine/audio.h"
#include "engine/behaviour.h"
#include "engine/element.h"
#include "engine/lifetime.h"
#include "engine/routine.h"
#include "engine/types.h"

#include <string>
#include <vector>

class LudoBoard;
class LudoPathObjectController;

// A pawn on the board: the view of one pawn of the rules state, and the code that plays its
// moves. Every decision and change of the rules goes through the rules core on the board's
// state, at the moments the animation reaches them: the move begins when it is made, and each
// walking pawn arrives when its last step has been animated. The pawn keeps no rule state of
// its own; where it stands, whether it is paired and with whom are read from the state.
class LudoPawnController : public engine::Behaviour {
  public:
    // Scene data, set before the match starts.
    int index = 0; // the pawn's number within its seat; read when the pawn is seated
    // The pawn's route: its slot's start cell, the shared track, the home column, the home
    // cell. It must be one of the standard paths of the rules.
    std::vector<engine::Ref<LudoPathObjectController>> path;
    float singlePathSpeed = 0.13f;          // one cell-to-cell step, and the spacing of steps
    float MoveToStartPositionSpeed = 0.25f; // from the base to the start cell and back
    std::vector<std::string> sound;         // step sounds, played in turn
    std::string killedPawnSound;
    std::string inHomeSound;
    engine::Ref<engine::Element> pawnTop;         // shown while the pawn is single
    engine::Ref<engine::Element> pawnTopMultiple; // shown while it is half of a blockade
    engine::Ref<engine::Element> highlight;       // the ring of a pawn that may be moved

    // Taken when the pawn is created.
    engine::Vec2 initPosition;
    engine::Vec3 initScale;
    bool canMakeJoint = false; // blockades are played (Master)

    int currentAudioSource = 0; // step sounds played so far
    // The pawn's last move was made by the local player.
    bool myTurn = false;

    // Seating: the seat whose pawn this is (an index into GameManager.playerObjects). Refused,
    // with the reason logged, for a seat outside 0 to 3 or a path that is not a standard one.
    void setPlayerIndex(int seat);
    int playerIndex() const { return seat_; }
    bool seated() const { return number_ >= 0; }
    // The pawn's number in the rules state; -1 until seated.
    int number() const { return number_; }

    // Read from the state.
    int currentPosition() const; // index in `path`; -1 in the base
    bool isOnBoard() const { return currentPosition() >= 0; }
    LudoPawnController* pawnInJoint() const;
    bool mainInJoint() const;

    // Moves. MakeMove is the local player's (it tells the room and keeps to legal moves);
    // MakeMovePC replays another player's move or plays a computer seat's, as received, and
    // refuses only a move that would leave the path.
    void MakeMove();
    void MakeMovePC();
    bool CheckIfCanMove(int steps);
    int GetMoveScore(int steps) const;

    // Animation of a walk the state already holds (the move began in the rules core): leaving
    // the base for the start cell, and the last `steps` cells up to where the pawn now stands.
    void GoToStartPosition();
    void MoveBySteps(int steps);
    // Back to the base. A pawn the state still has on the board is taken off its cell and sent
    // back there first, with its partner when it is paired.
    void GoToInitPosition(bool callEnd = false);
    engine::Routine MoveDelayed(int delay, engine::Vec2 from, engine::Vec2 to, float time,
                                bool last, bool playSound);
    void UpdatePosition(engine::Vec2 position);
    void resetScale();
    // Spreads the first `otherCount` pawns standing on `path[pathIndex]` over the cell.
    void RepositionPawns(int otherCount, int pathIndex);
    void Highlight(bool active);

    // The arrival: the rules' arrival on the state, then its looks and the turn that follows.
    void MoveFinished();
    engine::Routine CheckTurnDelay();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    enum class Mover { LocalPlayer, Replay };

    LudoBoard* board() const;
    // Whether the board, its turn sides and the pawn's seat are all there for a move; logs what
    // is missing otherwise.
    bool readyToMove() const;
    bool staysOnPath(int steps) const;
    void playMove(Mover mover);
    void setBlockadeLook(bool paired);
    void playStepSound();
    void playClip(const std::string& clip);
    void continueTurn(bool proceed);
    void mirrorCapture();
    bool currentSeatIsBot() const;
    bool moverIsBot() const;
    int pathSlot() const;

    engine::Ref<LudoBoard> board_;
    engine::Ref<engine::AudioSource> audio_;
    // Owns the steps and tweens of the walk under way, so that a return to the base can stop it.
    engine::Lifetime walk_;
    int seat_ = -1;
    int number_ = -1;
};
