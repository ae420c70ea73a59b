/*
 * Declares the component behind the menu. The engine calls start() and update(), while the methods
 * without parameters are operations that describe() publishes by name. The fields mix references
 * to scene objects with copies of stored values, and the store holds the value that counts. The
 * lists name, checkCompra and imageMoney share one index, the capsule number minus 1.
 */
#pragma once
// The main menu: first-start set-up, coins and records, the capsule shop, sound and music
// switches, the three levels, the exit panel and the two web pages.
#include <string>
#include <vector>

#include "core/vocabulary.hpp"
#include "engine/component.hpp"
#include "engine/components.hpp"

namespace game {

class Menu final : public engine::Component {
    PYX_COMPONENT(Menu)
public:
    void describe(engine::FieldVisitor& v) override;
    void start() override;
    void update() override;
    void possibleTexts(const engine::TextSink& sink) const override;

    void MostrarRecord();
    void VerificarSelection();
    void VerificarMusica();
    void SelectSound();
    void Salir();
    void Capsula1();
    void Capsula2();
    void Capsula3();
    void Capsula4();
    void Capsula5();
    void Spada();
    void SFera();
    void ComprarCapsula2();
    void ComprarCapsula3();
    void ComprarCapsula4();
    void ComprarCapsula5();
    void ComprarEspada();
    void ComprarEsfera();
    void ComproAudio();
    void Sonido();
    void Musica();
    void JugarGame1();
    void JugarGame2();
    void JugarGame3();
    void Go1();
    void Go2();
    void Go3();
    void OpenUrl();
    void TesterBrelo();

    engine::ComponentRef<engine::AudioSource> musicaSalida;
    std::vector<engine::ClipRef> iniMusica;
    engine::ComponentRef<engine::Animation> monedasInsufi;
    engine::ComponentRef<engine::Animation> showCapAni;
    engine::ComponentRef<engine::Text> capsulaName;
    engine::SpriteRef cap1, cap2, cap3, cap4, cap5, spada, sfera;
    int32_t selectedCap = 0;
    engine::ComponentRef<engine::Text> moneyTotalTxt;
    // A copy of the stored coin total; buy() compares it with the store first and refreshes it if
    // they differ.
    int32_t monedas = 0;
    std::vector<int32_t> checkCompra;
    // Store keys for ownership, in capsule order. buy() indexes this list without a check, so it
    // needs an entry for each capsule up to 7.
    std::vector<std::string> name{std::string(keys::null),     std::string(keys::capsula2),
                                  std::string(keys::capsula3), std::string(keys::capsula4),
                                  std::string(keys::capsula5), std::string(keys::espada),
                                  std::string(keys::esfera)};
    int32_t price2 = 200, price3 = 350, price4 = 420, price5 = 600, priceSpada = 850, priceSfera = 1000;
    std::vector<engine::ObjectRef> imageMoney;
    engine::SpriteRef sonidOn, sonidOff;
    engine::SpriteRef musicaOn, musicaOff;
    // Last values read from the store; a switch method leaves here the value from before its flip.
    int32_t MusicaCompro = 0, SonidoCompro = 0;
    int32_t record = 0, record2 = 0, record3 = 0;
    engine::ComponentRef<engine::Text> record1Txt, record2Txt, record3Txt;
    engine::ObjectRef musicaIni;
    // Shared by the click and purchase sounds, so each use sets its clip first.
    engine::ComponentRef<engine::AudioSource> oupuCompra;
    engine::ClipRef sonidoCompra;
    engine::ClipRef selecClick;
    engine::ObjectRef exitpanel;

private:
    // Both take a capsule number from 1 to 7 and turn it into an index unchecked.
    void select(int capsule);
    void buy(int capsule);
};

}  // namespace game
