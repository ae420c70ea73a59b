#pragma once
// The notice a player sees when the device keeps no player data (a browser that refuses storage, or
// a full one): the game goes on, and what it earns is gone at the next visit.
#include "core/language.hpp"

namespace game {

constexpr LocalizedText kStorageNotice = {
    "Este navegador no guarda la partida: las monedas y los récords se perderán al salir.",
    "This browser is not saving your game: coins and records will be lost when you leave.",
    "Este navegador não está salvando seu jogo: moedas e recordes serão perdidos ao sair.",
    "Ce navigateur n'enregistre pas votre partie : pièces et records seront perdus en quittant.",
    "Questo browser non salva la partita: monete e record andranno persi all'uscita.",
    "Dieser Browser speichert dein Spiel nicht: Münzen und Rekorde gehen beim Verlassen verloren.",
    "このブラウザではゲームを保存できません。終了するとコインと記録は失われます。",
    "Browser ini tidak menyimpan permainanmu: koin dan rekor akan hilang saat kamu keluar.",
    "이 브라우저는 게임을 저장하지 않습니다. 나가면 코인과 기록이 사라집니다.",
    "此瀏覽器無法儲存遊戲：離開後金幣和記錄將會遺失。",
    "Этот браузер не сохраняет игру: монеты и рекорды пропадут, когда вы выйдете."};

}  // namespace game
