// Addresses of the pages the footer and About popover open. They are settings: a build may
// override them with VITE_MAKER_HOME_URL and VITE_MAKER_LEGAL_URL.
const makerHome = (import.meta.env.VITE_MAKER_HOME_URL as string | undefined) ?? 'https://brackwater.tech';
const makerLegal = (import.meta.env.VITE_MAKER_LEGAL_URL as string | undefined) ?? 'https://brackwater.app';

const trimSlash = (url: string) => url.replace(/\/+$/, '');

export const links = {
  makerHome: `${trimSlash(makerHome)}/`,
  productPage: `${trimSlash(makerHome)}/folvane`,
  privacyPolicy: `${trimSlash(makerLegal)}/folvane/privacy`,
  termsOfUse: `${trimSlash(makerLegal)}/folvane/terms`,
} as const;

export const MAKER_NAME = 'Brackwater Technologies';
export const VERSION_LABEL = 'v3.0.1';
