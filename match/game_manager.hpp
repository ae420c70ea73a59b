/*
 * Declares the component that keeps a match's state in public fields, which other components read
 * directly: Spawvirus takes gameStated and virusMuertos from here, and touchTuto takes gameStated.
 * The phase is spread over two flags, so code that changes one has to consider the other.
 */
#pragma once
// Runs one match in a level: waiting, running, over; the score; the speed bonus of new viruses; the
// game-over panel with its count-up and the three-place record table; kill accounting and the
// achievement ladder; banking the match's coins.
#include "core/vocabulary.hpp"
#include "engine/component.hpp"
#include "engine/components.hpp"
#include "menu/musi_efect.hpp"

namespace game {

class GameManager final : public engine::Component {
    PYX_COMPONENT(GameManager)
public:
    // The constructor body runs after the member initialisers, so the flag begins true despite the
    // false at its declaration.
    GameManager() { SichOversound = true; }
    void describe(engine::FieldVisitor& v) override;
    void awake() override;
    void possibleTexts(const engine::TextSink& sink) const override;
    void start() override;
    void update() override;

    // Operations.
    void IniciarJuego();
    void DowPoint();
    void SumarMonedasTotales();
    void AnimacionEScudo();
    void OverGame();
    void JugarOtra();
    void ReiniciarGame();
    void SalirMenu();
    void SalirMenuPausa();
    void EfectPoint();
    void SonidoCound();
    void OverSound();

    // Fields, in declaration order.
    engine::ComponentRef<engine::AudioSource> oupCountSOund;
    engine::ClipRef countCLit;
    bool swichCound = false;
    engine::ComponentRef<engine::AudioSource> OuputFinish;
    engine::ClipRef finishiSound;
    engine::ComponentRef<engine::AudioSource> OuputRisa;
    engine::ClipRef upRisaClip;
    engine::ComponentRef<engine::ParticleSystem> countParticule;
    engine::ComponentRef<engine::ParticleSystem> recordParticule;
    engine::ComponentRef<engine::AudioSource> ouptLogroSound;
    engine::ClipRef logroSound;
    // Set by EfectPoint once the score is filed; while it is false, update() may still file it.
    bool door = false;
    engine::ComponentRef<MusiEfect> comproMusi;
    // One object for each place in the record table; EfectPoint shows the one that matches the
    // place taken.
    engine::ObjectRef startPrimero;
    engine::ObjectRef startSegundo;
    engine::ObjectRef starTercero;
    engine::ComponentRef<engine::Text> totalMoney;
    engine::ComponentRef<engine::Animation> logroAni;
    engine::ComponentRef<engine::Animation> colisionEscudo1;
    engine::ComponentRef<engine::Animation> colisionEscudo2;
    engine::ComponentRef<engine::Animation> colisionEscudo3;
    engine::ObjectRef logroMessg;
    engine::ComponentRef<engine::Animation> recordAni;
    engine::ObjectRef recordImage;
    // Kills in this match, which are also its score. The lifetime total is kept in the store.
    int32_t virusMuertos = 0;
    // Copies of the stored places, 0 until EfectPoint reads them at the end of the count-up.
    int32_t Record1 = 0;
    int32_t Record2 = 0;
    int32_t Record3 = 0;
    engine::ComponentRef<engine::Text> puntos;
    engine::ComponentRef<engine::Animation> textAnimation;
    float spoVelo = 0;
    // True only between IniciarJuego and OverGame; viruses spawn and the touch hint runs only
    // while it is set.
    bool gameStated = false;
    engine::ObjectRef overPanel;
    bool inigame = false;
    // Keeps the fraction between frames; without it, steps of less than one point would be lost.
    float timer = 0;
    int32_t a = 0;
    engine::ComponentRef<engine::Text> puntosDeath;
    engine::SpriteRef oro;
    engine::SpriteRef plata;
    engine::SpriteRef bronce;
    engine::ComponentRef<engine::AudioSource> OutpSound;
    engine::ClipRef soundRecor;
    engine::ComponentRef<engine::Text> logroName;
    engine::ComponentRef<engine::Text> logroCont;
    engine::ClipRef overSound;
    bool SichOversound = false;
};

}  // namespace game
