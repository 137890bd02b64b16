#pragma once
// Two small players that play one sound file through a player graph with a
// few calls (set the file, start, stop, volume, position) and tell their
// delegate when play has finished. Both wrap the same graph,
// SAGenericPlayerImp; SAGenericPlayer only keeps one more field. Every
// failure inside is caught and gives a neutral answer (0, false, nothing).

#include "audio/engine/AUPlayer.h"

#include <memory>
#include <string>

// A sound player that reads ahead (streaming on) and prefills two seconds
// of frames before every start and every change of file.
class SAGenericPlayerImp : public AUSoundPlayer {
  public:
    SAGenericPlayerImp() : AUSoundPlayer(AUPropertyData{}) {}
    // Streaming on, then open and initialise; answers whether that worked.
    bool SetUp();
    void TearDown();
    void Start() override;
    void SetFilename(const std::string& path);

  private:
    void Prefill();
};

template <class Player> class TGenericPlayerDelegate {
  public:
    virtual ~TGenericPlayerDelegate() = default;
    virtual void PlayerDidFinishPlaying(Player* player, bool finished) = 0;
};

// What both players share: `Self` is the player named to the delegate.
template <class Self> class TGenericPlayer {
  public:
    using Delegate = TGenericPlayerDelegate<Self>;

    TGenericPlayer();
    virtual ~TGenericPlayer();
    TGenericPlayer(const TGenericPlayer&) = delete;
    TGenericPlayer& operator=(const TGenericPlayer&) = delete;

    void setFilename(const std::string& path);
    void start();
    void stop();
    bool isPlaying();
    void setVolume(float volume);
    float volume();
    float currentSampleTime();
    void setCurrentSampleTime(float frames);
    float duration();
    Delegate* delegate() const { return _delegate; }
    // The first call also makes the bridge and installs it on the graph.
    void setDelegate(Delegate* delegate);

  private:
    // Tells the delegate of every stop of the graph, whatever its reason.
    class Bridge : public AUGraphDelegate {
      public:
        explicit Bridge(TGenericPlayer* owner) : mOwner(owner) {}
        void GraphDidStart(AUGraphWrapperBase*) override {}
        void GraphDidStop(AUGraphWrapperBase*, bool) override;

      private:
        TGenericPlayer* mOwner;
    };

    std::unique_ptr<SAGenericPlayerImp> _player;
    std::unique_ptr<Bridge> _playerCallback;
    Delegate* _delegate = nullptr;
};

class GenericPlayer : public TGenericPlayer<GenericPlayer> {};

class SAGenericPlayer : public TGenericPlayer<SAGenericPlayer> {
  private:
    [[maybe_unused]] char _preloaded = 0;
};

using GenericPlayerDelegate = TGenericPlayerDelegate<GenericPlayer>;
using SAGenericPlayerDelegate = TGenericPlayerDelegate<SAGenericPlayer>;

extern template class TGenericPlayer<GenericPlayer>;
extern template class TGenericPlayer<SAGenericPlayer>;
