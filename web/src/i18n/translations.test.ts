import i18next from 'i18next';
import { describe, expect, it } from 'vitest';
import { languages } from '../lib/languages';
import { i18nOptions, translationResources, translationTables } from '.';
import { en } from './locales/en';

type Table = Record<string, Record<string, string>>;
const tables = translationTables as unknown as Record<string, Table>;

const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();
const flatKeys = (table: Table) => Object.entries(table).flatMap(([ns, keys]) => Object.keys(keys).map((k) => `${ns}.${k}`));

function instance(lng: string, resources = translationResources()) {
  const i = i18next.createInstance();
  void i.init(i18nOptions(lng, resources));
  return i;
}

describe('translation tables', () => {
  it('holds the 22 namespaces and 189 keys of the catalogue', () => {
    expect(Object.keys(en)).toEqual([
      'tools', 'dropzone', 'toast', 'page', 'file', 'merge', 'organise', 'compress', 'convert', 'status',
      'about', 'theme', 'font', 'save', 'footer', 'error', 'preview', 'thumbnail', 'language', 'card', 'common', 'drag',
    ]);
    expect(flatKeys(tables.en)).toHaveLength(189);
  });

  it('lists the languages of the language menu, in its order', () => {
    expect(Object.keys(translationTables)).toEqual(languages.map((l) => l.id));
  });

  it.each(Object.keys(tables).filter((l) => l !== 'en'))('%s has the English keys in order with the same placeholders', (lng) => {
    const table = tables[lng];
    expect(flatKeys(table)).toEqual(flatKeys(tables.en));
    for (const key of flatKeys(tables.en)) {
      const [ns, k] = key.split('.');
      const text = table[ns][k];
      expect(text.trim(), `${lng} ${key}`).not.toBe('');
      expect(placeholders(text), `${lng} ${key}`).toEqual(placeholders(tables.en[ns][k]));
    }
  });

  it.each(Object.keys(tables))('%s has both texts of every plural pair', (lng) => {
    for (const key of flatKeys(tables[lng]).filter((k) => /_(one|other)$/.test(k))) {
      const stem = key.replace(/_(one|other)$/, '');
      const [ns, k] = stem.split('.');
      expect(tables[lng][ns], `${lng} ${stem}`).toHaveProperty(`${k}_one`);
      expect(tables[lng][ns], `${lng} ${stem}`).toHaveProperty(`${k}_other`);
    }
  });

  it.each(['zh', 'ja', 'ko'])('%s uses one wording for both plural texts', (lng) => {
    for (const key of flatKeys(tables[lng]).filter((k) => k.endsWith('_one'))) {
      const [ns, k] = key.split('.');
      expect(tables[lng][ns][k]).toBe(tables[lng][ns][k.replace(/_one$/, '_other')]);
    }
  });

  it.each([
    ['en', 'About Folvane', 'Made by Brackwater Technologies'],
    ['zh', '关于 Folvane', '由 Brackwater Technologies 开发'],
    ['es', 'Acerca de Folvane', 'Hecho por Brackwater Technologies'],
    ['pt', 'Sobre o Folvane', 'Feito por Brackwater Technologies'],
    ['ja', 'Folvaneについて', '開発元: Brackwater Technologies'],
    ['ko', 'Folvane 정보', 'Brackwater Technologies 제작'],
    ['de', 'Über Folvane', 'Entwickelt von Brackwater Technologies'],
    ['fr', 'À propos de Folvane', 'Créé par Brackwater Technologies'],
  ])('%s carries the given About texts', (lng, label, madeBy) => {
    expect(tables[lng].about.label).toBe(label);
    expect(tables[lng].about.madeBy).toBe(madeBy);
    expect(madeBy.split('Brackwater Technologies')).toHaveLength(2);
  });
});

describe('lookup', () => {
  it.each([
    ['en', 1, 'Ready · 1 file loaded'],
    ['en', 2, 'Ready · 2 files loaded'],
    ['en', 0, 'Ready · 0 files loaded'],
    ['fr', 0, 'Prêt · 0 fichier chargé'],
    ['fr', 1, 'Prêt · 1 fichier chargé'],
    ['fr', 2, 'Prêt · 2 fichiers chargés'],
    ['pt', 0, 'Pronto · 0 arquivo carregado'],
    ['de', 1, 'Bereit · 1 Datei geladen'],
    ['ja', 1, '準備完了 · 1 個のファイルを読み込み済み'],
    ['ja', 5, '準備完了 · 5 個のファイルを読み込み済み'],
  ])('%s status.readyFiles with count %d', (lng, count, expected) => {
    expect(instance(lng).t('status.readyFiles', { count })).toBe(expected);
  });

  it('takes the English text for a plural category the table lacks', () => {
    // French counts a million as "many", which no table carries.
    expect(instance('fr').t('convert.pagesExported', { count: 1000000 })).toBe('1000000 pages exported');
    expect(instance('es').t('convert.pagesExported', { count: 1000000 })).toBe('1000000 pages exported');
  });

  it('falls back to English, then to the key itself', () => {
    const resources = translationResources();
    const de = structuredClone(resources.de) as { translation: Table };
    delete de.translation.save.saved;
    const i = instance('de', { ...resources, de });
    expect(i.t('save.save')).toBe('Speichern');
    expect(i.t('save.saved')).toBe('Saved!');
    expect(i.t('save.nothing' as 'save.saved')).toBe('save.nothing');
  });

  it('inserts values unchanged and leaves a missing placeholder as written', () => {
    const i = instance('en');
    expect(i.t('file.remove', { name: 'a<b>&c.pdf' })).toBe('Remove a<b>&c.pdf');
    expect(i.t('file.remove')).toBe('Remove {{name}}');
  });

  it('fills a composed preset label into the compress button', () => {
    const i = instance('en');
    const preset = 'balanced';
    expect(i.t('compress.compressButton', { preset: i.t(`compress.${preset}`) })).toBe('Compress — Balanced');
  });
});
